#include "platform/host/platform_facts.h"

#include <cctype>
#include <fstream>
#include <mutex>

// Set by the build (empty when not given); kept to this file so a new build number recompiles one file.
#ifndef DIRERA_APP_VERSION
#define DIRERA_APP_VERSION ""
#endif
#ifndef DIRERA_BUILD_NUMBER
#define DIRERA_BUILD_NUMBER ""
#endif

namespace host {

namespace {

std::optional<std::string> nonEmpty(const char* text) {
  std::string s(text);
  if (s.empty()) return std::nullopt;
  return s;
}

// The machine id's first 32 hex digits in the phone's upper-case 8-4-4-4-12 form.
std::optional<std::string> vendorIdFromMachineId() {
  std::ifstream in("/etc/machine-id");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  std::string hex;
  for (char c : line) {
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (hex.size() < 32) return std::nullopt;
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

struct Readers {
  std::mutex mutex;
  PackageInfoReader package;
  DeviceFactsReader device;
};

Readers& readers() {
  static Readers r;
  return r;
}

}  // namespace

PackageInfo builtPackageInfo() { return {nonEmpty(DIRERA_APP_VERSION), nonEmpty(DIRERA_BUILD_NUMBER)}; }

DeviceFacts desktopDeviceFacts() {
  static const std::optional<std::string> vendorId = vendorIdFromMachineId();
  DeviceFacts facts;
  facts.identifierForVendor = vendorId;
  return facts;
}

PackageInfo readPackageInfo() {
  PackageInfoReader reader;
  {
    std::lock_guard lock(readers().mutex);
    reader = readers().package;
  }
  return reader ? reader() : builtPackageInfo();
}

DeviceFacts readDeviceFacts() {
  DeviceFactsReader reader;
  {
    std::lock_guard lock(readers().mutex);
    reader = readers().device;
  }
  return reader ? reader() : desktopDeviceFacts();
}

PackageInfoReader setPackageInfoReader(PackageInfoReader reader) {
  std::lock_guard lock(readers().mutex);
  std::swap(readers().package, reader);
  return reader;
}

DeviceFactsReader setDeviceFactsReader(DeviceFactsReader reader) {
  std::lock_guard lock(readers().mutex);
  std::swap(readers().device, reader);
  return reader;
}

}  // namespace host
