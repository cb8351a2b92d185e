// The names of the typed host APIs and the custom-type tags of their codecs, shared by the app library's
// bindings and the host's answers. Tags are per API: 129 means a different record on each channel.
#pragma once

#include <cstdint>

namespace direra::host_api {

inline constexpr const char* kAppBlocking = "AppBlockingApi";
inline constexpr const char* kAppIcon = "AppIconApi";
inline constexpr const char* kAppSharedStorage = "AppSharedStorageApi";
inline constexpr const char* kCommunicationLocalNotif = "CommunicationLocalNotifApi";
inline constexpr const char* kDailyAppBadge = "DailyAppBadgeApi";
inline constexpr const char* kDeviceScreen = "DeviceScreenApi";
inline constexpr const char* kDeviceScreenEvents = "DeviceScreenEventsApi";
inline constexpr const char* kExperimentAssignments = "ExperimentAssignmentsApi";
inline constexpr const char* kFocusMode = "FocusModeApi";
inline constexpr const char* kIOSHealthKit = "IOSHealthKitApi";
inline constexpr const char* kMoodLogWidget = "MoodLogWidgetApi";
inline constexpr const char* kNotifPreview = "NotifPreviewApi";
inline constexpr const char* kOpenFiles = "OpenFilesApi";
inline constexpr const char* kPendingAnalyticsEvents = "PendingAnalyticsEventsApi";
inline constexpr const char* kPetWidgetRender = "PetWidgetRenderApi";
inline constexpr const char* kScreenshotDetectionHost = "ScreenshotDetectionHostApi";
// Host to app: a screenshot was taken.
inline constexpr const char* kScreenshotDetectionEvents = "ScreenshotDetectionEventsApi";
inline constexpr const char* kStreakWidgetRender = "StreakWidgetRenderApi";
inline constexpr const char* kThermal = "ThermalApi";
inline constexpr const char* kVideoFrame = "VideoFrameApi";
inline constexpr const char* kWidgetCenter = "WidgetCenterApi";

}  // namespace direra::host_api

namespace direra::host_tag {

// WidgetCenterApi
inline constexpr uint8_t kNativeWidgetInstallStates = 129;
// MoodLogWidgetApi
inline constexpr uint8_t kMoodLogWidgetDisplayData = 129;
inline constexpr uint8_t kMoodLogWidgetEmotion = 130;
inline constexpr uint8_t kMoodLogWidgetPendingLog = 131;
inline constexpr uint8_t kMoodLogWidgetUndoEvent = 132;
// PendingAnalyticsEventsApi
inline constexpr uint8_t kPendingAnalyticsEvent = 129;
// ExperimentAssignmentsApi: [experimentKey, variant]
inline constexpr uint8_t kExperimentAssignment = 129;
// FocusModeApi: [startMs, endMs, status, finishedPhrase]
inline constexpr uint8_t kFocusLiveActivityRequest = 129;
// AppBlockingApi
inline constexpr uint8_t kAppBlockingAvailability = 129;  // member index: unavailable, authorizationRequired, authorized
inline constexpr uint8_t kAndroidAppBlockingPermission = 130;
inline constexpr uint8_t kAndroidAppBlockingPermissionStatus = 131;
inline constexpr uint8_t kAppBlockingCategoryExpansionCounts = 132;
inline constexpr uint8_t kAndroidBlockableApplication = 133;
inline constexpr uint8_t kAppBlockingSessionRequest = 134;
inline constexpr uint8_t kSleepModeSchedule = 135;
// AppSharedStorageApi: [accountId, birdFaceExpression, timestampMs]
inline constexpr uint8_t kMissingBirdFaceImageLogEntry = 129;
// ThermalApi: member index, nominal first
inline constexpr uint8_t kDeviceThermalState = 129;
// IOSHealthKitApi
inline constexpr uint8_t kIOSHKObjectType = 129;
inline constexpr uint8_t kIOSHKAuthorizationRequestStatus = 130;
inline constexpr uint8_t kIOSHKQueryOptions = 131;
inline constexpr uint8_t kIOSHKSampleSortIdentifier = 132;
inline constexpr uint8_t kIOSHKStatisticsOptions = 133;
// 134 to 147: the query and sample records of the codec, which no call sends.

}  // namespace direra::host_tag
