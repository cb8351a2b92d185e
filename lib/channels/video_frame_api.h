// The host writes a video's first frame as an image file (a poster for movement videos).
#pragma once

#include <cstdint>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

class VideoFrameApi {
 public:
  explicit VideoFrameApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // True once a decodable image exists at `outputPath` (missing folders created); false when nothing was written.
  rt::Future<bool> writeFirstFrame(std::string videoPath, std::string outputPath, int64_t maxSize);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
