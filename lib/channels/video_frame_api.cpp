#include "lib/channels/video_frame_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

VideoFrameApi::VideoFrameApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kVideoFrame, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> VideoFrameApi::writeFirstFrame(std::string videoPath, std::string outputPath, int64_t maxSize) {
  return _channel.callNonNull("writeFirstFrame", EncodableList{std::move(videoPath), std::move(outputPath), maxSize})
      .then([](const EncodableValue& v) { return replyBool(v, "result"); });
}

}  // namespace direra
