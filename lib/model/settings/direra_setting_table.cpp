// The configuration of every setting key: storage name, value type, box, default and codec override.
// Generated once from the key table; edit by hand. Storage names never change once shipped.
#include "lib/model/settings/direra_settings_manager.h"

namespace direra {

std::string_view direraSettingTypeName(DireraSettingType key) {
  static constexpr std::string_view names[] = {
      "hasUpdatedAmplitudeAdid",
      "accountReferrerSharedGoalInviteCompleted",
      "sharedGoalReferralMicropetHatchCompleted",
      "isPhoneNumberVerified",
      "isEmailVerified",
      "phoneDiscoveryEnabled",
      "isNotifSystemWideEnabled",
      "hasEverEnabledDarkMode",
      "isBatteryInSaveMode",
      "appBlockerScheduleEnabled",
      "hasSeenWindDownIntro",
      "passcodeSetting",
      "hasAskedAddressBookPermission",
      "isUnder18",
      "isAnonymizedBackup",
      "performanceDisableAnimations",
      "isAccountFeatureDisabled",
      "hasUserSeenAccountSunsettingModal",
      "hasSeenYearRecap2026EndCard",
      "hasSeenProfileBannerForYearRecap2026",
      "isVisitorOnlyTreeTownNeighbor",
      "useCustomVisitTime",
      "moodCheckInNotifEnabled",
      "googleAppleHealthPermission",
      "hasSeenAdventureArrow",
      "hasSeenDadarezaGiftArrow",
      "breathingAudioPromptsEnabled",
      "hasSeenTreeTownNux",
      "hasSeenShareBirdhouseInTreeTownIntroModal",
      "hasSeenCommunityGoodVibesNux",
      "hasSeenRezirurodShopIntro",
      "hasSeenRezirurodShopFirstTime",
      "hasPurchasedRezirurodShopFirstTime",
      "hasPurchasedDadarezaShopFirstTime",
      "hasPurchasedRobinShopFirstTime",
      "hasEquippedFirstWearable",
      "hasEquippedFirstBirdhouseItem",
      "alwaysAllowNPCGoodVibes",
      "shortenNPCGoodVibesDelayDEBUG",
      "hasSentDadarezaWelcomeVibe",
      "hasSeenPintoroShopIntro",
      "hasSeenRobinShopIntro",
      "hasSeenProfessorZezIntro",
      "hasSeenVelbrookAccountIntro",
      "hasSeenJourneyFirstTime",
      "hasSeenHatchDay",
      "hasBackfillPetEvolutionItem",
      "hasGivenYellowBeakItem",
      "hasEarnedExistingUserRainbowReward",
      "hasEarned2021HalloweenRewardBUG500",
      "hasEarned2021HalloweenReward",
      "hasEarned2021ChristmasReward",
      "hasEarned2022ValentineReward",
      "hasEarned2022JulyBugFixReward",
      "hasEarnedExistingJourneyReward",
      "hasEarnedDireraFirstAnniversaryReward",
      "hasEarnedDireraFirstBirthdayReward",
      "hasGivenAppReview",
      "hasSeenFollowInstagramModal",
      "hasSeenAddEmailModal",
      "shouldUpdateHomeWidget",
      "shouldCheckForAdventureMilestones",
      "shouldShowGoalChallengeCompletion",
      "shouldAccountAcessGiftCodeSetting",
      "shouldExcludedFromTracking",
      "isBirdhouseEnabled",
      "isOldReferralsWithPendingRewardsPopulated",
      "dayMigrationCanCheckBackfill",
      "debugEmployeeAccessGiveawayCampaigns",
      "selfCareAreasValidated",
      "debugHasFixedMissingAccountData",
      "showAccountMetadataStatusBanner",
      "invitedRewardClaimed",
      "isGuidedJourneyEnabled",
      "widgetQuestTriggered",
      "widgetSpecialQuestUnlocked",
      "may2026CheckinRepairApplied",
      "june2026RepairApplied",
      "july2026RepairApplied",
      "hasBidirectionalMigrationHappened",
      "hasSeenBidirectionalIntro",
      "hasDismissedBidirectionalIntroModal",
      "blockIncomingFriendRequests",
      "requestHugIntroShown",
      "shortenCommunityHugDelayDEBUG",
      "hasRecievedFreeShields",
      "shouldBadgeStreakRepairSaver",
      "autoExpandGoals",
      "hasScheduledSaveFileBackupGoal",
      "debugButtonUnlocked",
      "debugShowNuxAccountIdBanner",
      "debugShowNuxDebugOverlay",
      "debugAllowLandscape",
      "hasSeenGuidedAreasTrialEndedModal",
      "hadGuidedAreasToConvert",
      "hasOptedIntoGuidedAreasBeta",
      "hasSeenPostStartAdventureGuidedExperiencePrompt",
      "shouldForceWeeklyRecap",
      "noBottomHUDCooldownDEBUG",
      "disableAutoAssetDownloadDEBUG",
      "newAchievementUnlocked",
      "fastEggHatchTime",
      "debugForceNonEmployee",
      "debugShopCardPreview",
      "debugShowGoalChallenge",
      "debugPreviewGoalChallengeRewardTiers",
      "defaultOptOutOfChallengeSocial",
      "hasOptedIntoFindABuddy",
      "goalBuddiesFriendsTabModalSeen",
      "sharedGoalsSectionCTAModalSeen",
      "forceSelfCareAreas",
      "forceJourneys",
      "hasSeenSelfCareAreasMigrationIntro",
      "forcedSelfCareAreasMigration",
      "wasAppJustUnpaused",
      "goalBuddiesHasPromptedApr2025Survey",
      "hasLoggedAdjustAttribution",
      "accountabilityBuddiesIncomingShareModalSeen",
      "shouldShowWidgetPromptAfterAdventure",
      "isPetWaitingOnBed",
      "preserveReminderTimeSort",
      "hasBackfilledFirebasePhoneNumber",
      "localIsThirdPartyEventTester",
      "hasCollectedHistoricalHealthData",
      "focusModeEndingChimeEnabled",
      "debugTimeCapsuleIgnoreDateGates",
      "hasSeenUserPhotosOnDeviceNote",
      "allSoundEnabled",
      "useMetricSystem",
      "hapticSetting",
      "enableVisitor",
      "petStateNotifEnabled",
      "petMessageNotifEnabled",
      "goodVibesNotifEnabled",
      "friendQuestionFirstAnswerNotifEnabled",
      "buddyUpdatesNotifEnabled",
      "setGoalNotifEnabled",
      "motivationNotifEnabled",
      "reflectNotifEnabled",
      "streakReminderNotifEnabled",
      "sleepWindDownNotifEnabled",
      "enableCommunityEventReminders",
      "isTreeTownEnabled",
      "serverIsStoringEncryptionKey",
      "isNewBulletServerEnabled",
      "isQuestTabBadgeCountVisible",
      "enableStreaks",
      "autoExpandJourneyBundleGoals",
      "autoExpandSelfCareAreaBundleGoals",
      "autoTaggingSetting",
      "goalCompleteSoundEnabled",
      "lastGoodVibesVisitorInvitedSetting",
      "guidedMovementSoundCuesEnabled",
      "firstName",
      "emailNonSecure",
      "phoneNumber",
      "phoneCountryCode",
      "deviceToken",
      "loggedInUid",
      "signUpSource",
      "howDidYouHearAboutUsSource",
      "joinBuildNum",
      "joinSource",
      "currentBuildNum",
      "accountReferrerId",
      "accountReferrerInviteMessageId",
      "pendingChallengeInviteKey",
      "pendingChallengeInviteFromAccountId",
      "temporaryPhoneVerificationCode",
      "temporaryEmailVerificationCode",
      "email",
      "oldEmail",
      "emailStatus",
      "emailSubStatus",
      "humanName",
      "humanAgeBracket",
      "experimentConfigJson",
      "appleIdfa",
      "googleAdid",
      "country",
      "rizizerodadoReportedOsVersion",
      "rizizerodadoReportedAppVersion",
      "currentMicropetUuid",
      "accountId",
      "rizizerodadoUserAuthorizationToken",
      "rizizerodadoUserDataEncryptionKey",
      "rizizerodadoAccountRecoveryCode",
      "secureServerClientId",
      "secureServerServerPublicKey",
      "secureServerClientPrivateKey",
      "debugTimezoneId",
      "debugCustomServerUrl",
      "overrideExperimentsUserId",
      "lastSeenTimezone",
      "questCompleteGoalId",
      "completedNuxSurveyFlexibleFormId",
      "suggestedFriendsDismissals",
      "suggestedFriendsLastRefreshDate",
      "suggestedFriendsFoFResults",
      "focusModeAmbientSoundscape",
      "timeCapsule2026",
      "timeCapsuleNewYears2027",
      "debugTimeCapsuleEdition",
      "gratitudeJars",
      "debugGratitudeJarPhase",
      "debugTimeCapsuleCardState",
      "multiAdventureRechargeTrack",
      "birdhouseLightSwitchSegment",
      "birdhouseLightSwitchLastSeenSegment",
      "birdhouseLightSwitchLastSeenDate",
      "pendingDadarezaWelcomeVibeEvent",
      "wonderlandSize",
      "temporaryWonderlandSize",
      "originalWonderlandSize",
      "temporarySizeAppliedDate",
      "pendingGoalChallengeCompletionKey",
      "homeScreenFriendVisitorAccountId",
      "remoteUserGiftCustomMessage",
      "remoteUserGiftUpdateToken",
      "micropetTypeReceivedFromInviter",
      "debugStaticPosesMainBirdAccountId",
      "debugStaticPosesFriendBirdAccountId",
      "debugForceGrowthStage",
      "deviceId",
      "savedCommunityHug",
      "communityHabitOverridesJson",
      "goodVibeGoalLastFriendPickedAccountId",
      "debugSeasonalEventType",
      "debugGoalChallengeKeyOverride",
      "debugCountryOverride",
      "debugWidgetMicropetType",
      "lastSeasonalEventRewardsInfoSettingsSeenName",
      "healthDataLastCollectionResult",
      "dismissedHomeChallengeSuggestionKey",
      "pendingWebSignupMicropetClaim",
      "influxDBMinBuilNum",
      "minBuildNum",
      "appBuildNumberLatestSubmitted",
      "nuxVersion",
      "nuxCurrentStep",
      "humanAge",
      "numFriendAddedToTreeTown",
      "lastDireraAnniversaryNumReward",
      "lastDireraBirthdayNumReward",
      "lastMerchAnnouncementVersionSeen",
      "lastDismissedWellnessAssessmentActiveDays",
      "seenWellnessAssessmentBadgeActiveDays",
      "activeDaysOfLastAssessment",
      "homeFeedInviteBannerImpressionCount",
      "streakGoal",
      "pickStreakGoalImpressionCount",
      "friendQuestionResultsScreenOpenCount",
      "debugIntegerSetting",
      "serverRequestConcurrency",
      "totalSessionCount",
      "debugTimeOffsetMilliseconds",
      "rainbowStones",
      "unclaimedCountOnLastQuestTabVisit",
      "streakRepairSaverCount",
      "streakRepairSaverLastEarnedAdventureCount",
      "requestAHugBannerNumDismisses",
      "removeBirdhouseSharingSettingModalImpressionCount",
      "inviteEntrypointSeenDays",
      "goodVibeGoalNumDismisses",
      "goodVibeGoalMostRecentStatus",
      "findABuddyBannerNumDismissals",
      "findABuddyBannerNumDaysShown",
      "goalBuddiesFirstQueuedCompletionOperationFailures",
      "inAppNotifBadgeCount",
      "accountabilityBuddiesFirstQueuedCompletionOperationFailures",
      "reducedResurrectedEnergy",
      "suggestedFriendsContactMatchLastRefreshMs",
      "suggestedFriendsReverseMatchLastRefreshMs",
      "priorityGoalsLastSeenEngagementCount",
      "debugTimeCapsuleThreeDayAnchorMillis",
      "cachedAndroidSdkVersion",
      "debugStaticPosesBackgroundColor",
      "debugLastSyncTimeBuildNum",
      "assetDownloadFailureLimit",
      "assetDownloadFailureCount",
      "goalBuddiesActiveChallengesSyncCursor",
      "accountabilityBuddiesSyncCursor",
      "durududoForestCompletionTotalDays",
      "birdhouseLightSwitchValue",
      "birthdayDate",
      "temporaryPhoneVerificationCodeSentTimestamp",
      "temporaryEmailVerificationCodeSentTimestamp",
      "phoneDiscoveryLastUpdated",
      "lastFriendMatchingCheck",
      "lastSeenUpdateAppVersionModal",
      "lastRemoteConfigFirestoreSync",
      "windDownPausedUntil",
      "windDownMorningCheckInDismissedOn",
      "lastPasscodeAuthTimestamp",
      "lastEstimatedBackupTime",
      "nuxDate",
      "nuxLastVisitTime",
      "lastAccountIntroPromptTime",
      "lastSeenCalendlyUserFeedbackModal",
      "lastRefreshedCountry",
      "lastSaveFileLoadTime",
      "lastHomeFeedInviteBannerDismissTime",
      "pinWarehouseSalePushTime",
      "lastTappedHomeWidget",
      "lastSeenSettingsScreen",
      "moderatorMonthlyRewardClaimTime",
      "lastSeenFreshStartDialog",
      "lastReactivatedWidgetPromptShownDate",
      "lastProfessorZezVisitAcceptTime",
      "lastSeenTreeTownPage",
      "lastUsedCameraPageTime",
      "lastReceivedTimeForGoalPhoto",
      "seasonalEventDisableTime",
      "seasonalEventWithFriendsIntroModalLastSeenTime",
      "lastSeenAppReviewModal",
      "lastSeenJoinCommunityModal",
      "lastUpdateHomeWidgetTime",
      "lastUpdateStreakWidgetTime",
      "lastPettingTime",
      "lastEstimatedShareInviteTime",
      "lastInvitesScreenVisitTime",
      "lastAccountFirestoreUpdatedTime",
      "lastReferredAccountFirestoreCheckTime",
      "homeScreenFriendVisitorTime",
      "lastSeenStreakGoalPicker",
      "dayMigrationBackfillTime",
      "dayMigrationAppStartTime",
      "rizizerodadoLoginTime",
      "secureServerHandshakeExpirationTime",
      "latestSession",
      "lastSeenShopOutfit",
      "lastDismissedFirstAidBundle",
      "firstAidBannerDueTime",
      "micropetEggLastClaimTime",
      "planForTomorrowBannerShowDate",
      "planForTomorrowBannerDismissTime",
      "coachingLastDoneDate",
      "lastTimePettedBird",
      "lastTimeChangedOutfit",
      "lastTimeChangedBirdhouse",
      "lastDaySelectedDailyQuest",
      "lastTimeVisitSeasonalEventScreen",
      "treeTownLastVisitTime",
      "lastDismissedTreeTownBannerTime",
      "lastDismissedPlaylandBannerTime",
      "finishedBidirectionalIntroTime",
      "lastDismissedRequestHugBundle",
      "lastDismissedRequestHugBundleLowMood",
      "lastShownFirstAidBundle",
      "lastShownRequestHugBundle",
      "lastRequestedHugTime",
      "lastRequestedHugFromHomeFeedBannerTime",
      "lastMoodCheckInPromptTime",
      "lastMoodBubbleDismissTime",
      "lastSeenMoodLoggingTime",
      "lastSeenStreakBroken",
      "lastStreakShieldUsed",
      "lastStreakShieldEarned",
      "autoFreeRepairTime",
      "lastUsedStreakRepairTime",
      "streakRepairSaverLastEarnedTime",
      "journeyDate",
      "lastSeenNewNavOptInPrompt",
      "lastSeenWeeklyRecap",
      "lastRepeatAffirmationCompleteTime",
      "lastSeenDayBoundaryBanner",
      "specialQuestMovedDismissedTime",
      "profileAchievementViewTime",
      "findABuddyIntroModalLastSeenTime",
      "lastInviteEntrypointSeenTime",
      "goodVibeGoalLastFirstImpressionTime",
      "goodVibeGoalLastDismissedTime",
      "lastRobinGoodVibeSeenTime",
      "lastDadarezaGoodVibeSeenTime",
      "seasonalEventVideoCompletedTime",
      "debugSeasonalEventOverrideDate",
      "achievementsMovedDismissedTime",
      "lastDismissedFindABuddyBannerTime",
      "findABuddyBannerLastSeenDate",
      "eventServerDate",
      "lastSeasonalEventServerDateMismatchLogDate",
      "lastVisitedInAppNotifScreen",
      "stPatricks2025ModalSeenTime",
      "lastSeenSelfCareAreas",
      "rewardsExpirationDate",
      "appPauseTime",
      "appUnpauseTime",
      "lastVisitedActivitiesInfoModalTime",
      "lastTimeSyncedContacts",
      "goalBuddiesReferralToastLastShownDate",
      "priorityGoalsHomeBannerDismissTime",
      "healthDataLastSuccessAtUtc",
      "joinDate",
      "moodLogWidgetPromptEligibleSince",
      "healthDataScreenLastOpenedDate",
      "micropetBuddyDayLastEarnedDate",
      "sleepTime",
      "wakeUpTime",
      "visitorStartTime",
      "visitorEndTime",
      "lastFriendMatchingUserIds",
      "reverseContactMatchAccountIds",
      "reverseContactMatchSentRequestAccountIds",
      "emailBlockedList",
      "experimentLoggingImpression",
      "recoverySyncCollectionsToRecover",
      "disableBigQueryLogging",
      "dismissedDeepLinkFriendCodes",
      "birdPets",
      "claimedGiftIds",
      "friendQuestionGuessSkippedQuestionIds",
      "friendQuestionGuessToastShownQuestionIds",
      "claimedInvitesRewardItemIds",
      "oldReferralsWithPendingRewards",
      "inventory",
      "shopOutfitsBought",
      "shopOutfitsSaved",
      "completedMigrations",
      "planForTomorrowDoneDateStrings",
      "addFriendQuestFriendsAtDayStart",
      "danglingFolloweeAccountIds",
      "removedNonDireraFriendTagNames",
      "blockedUserAccountIds",
      "travelEvents",
      "adventureEvents",
      "mutedGoals",
      "mutedTags",
      "mutedJourneyGoals",
      "mutedActionTypeStrings",
      "mutedQuotes",
      "completedGoalChallenges",
      "seasonalShopProductTapChallengeKeys",
      "offeredIntroVideoChallengeKeys",
      "answeredEndOfGoalChallengeSurveyKeys",
      "dismissedEndOfGoalChallengeSurveyBannerKeys",
      "answeredBetaSurveyKeys",
      "offeredCompleteVideoChallengeKeys",
      "debugFavoriteEntryTexts",
      "favoriteQuotes",
      "guidedJourneyRawTemplateStringList",
      "giftUuidsToMarkAsClaimed",
      "achievementsToBadge",
      "savedNPCGoodVibes",
      "challengeGoalSeenAnswerKeys",
      "challengeHighlightVibedKeys",
      "challengeHighlightSeenKeys",
      "challengeFriendActivityImpressionKeys",
      "challengeSocialDefaultExposureKeys",
      "goalBuddiesQueuedCompletionOperations",
      "accountabilityBuddiesQueuedCompletionOperations",
      "recentMoodTagIds",
      "suggestedFriendsContactMatchAccountIds",
      "suggestedFriendsPendingRequestIds",
      "selectedDailyQuests",
      "debugForcedDailyQuestIds",
      "mutedAffirmations",
      "yearRecap2026BannerDismissTimes",
      "homeWidgetPromptImpressionTimes",
      "currentDaySessions",
      "seasonalEventVideoAutoplayImpressions",
      "goalBuddiesHomeFeedBannerDismissTimes",
      "goalBuddiesSendInviteNotifPromptSeenTimes",
      "accountReferrerSharedGoalData",
      "experimentVariants",
      "userLocation",
      "friendQuestionGuessTargetsByQuestionId",
      "ziveroviroInfo",
      "performanceLoggingRolloutData",
      "minimumSeasonalEventAppVersion",
      "betaMemberships",
      "lastTwoBirdsConversations",
      "driftBoxBackfillNonces",
      "remoteUserGift",
      "untimedQuestsClaimedState",
      "achievementsClaimedState",
      "weeklyMilestonesReached",
      "selfCareAreaGuidedTiers",
      "movementMinutesHealthCredited",
      "homeFeedInviteBannerTypeImpressionByDate",
      "timezoneSwitchEvents",
      "planForTomorrowGoalBulletsMap",
      "firstAidKitCompletionTimes",
      "topBulletNotSelectedDates",
      "goalMultipleReminderTimes",
      "goalMultipleReminderSlots",
      "joinHour",
      "shareBirdhouseInTreeTownPermission",
      "photoNotifPermissionState",
      "windDownLeadMinutes",
      "focusModeSelectedDurationSeconds",
      "lastFriendMatchingCount",
      "drinkWaterGoalLevel",
      "appForegroundLoggingSampleRate",
      "screenWidth",
      "humanGender",
      "petLocationSetting",
      "vivuBrightnessPreference",
      "focusModeSelectedMode",
      "petStateNotifTime",
      "setGoalNotifTime",
      "moodCheckInNotifTime",
      "motivationNotifTime",
      "reflectNotifTime",
      "sleepWindDownNotifTime",
      "enableQuizzes",
      "shouldShowModalOnExerciseComplete",
      "challengeUpdatesNotifEnabled",
      "homeGoalsSort",
      "motivationalContentType",
      "lastServerSyncTimeMs",
      "maxStreak",
      "nativeWidgetInstallSnapshot",
      "individualMailTypeReminder",
      "breathingUsage",
      "rewardTiersToClaimByArea",
      "completedSupportConversations",
      "timedQuestsClaimedState",
      "moodHubBetaDiscovery",
      "resurrectionVibeDismissDates",
      "resurrectionVibeDailyCopyVariant",
      "resurrectionVibeDailyFriendId",
      "socialInteractionsCountDaily",
      "socialInteractionsCountDailyPerFriend",
      "pendingUserGiftClaim",
      "supportRepairJournal",
      "supportRepairState",
      "appBlockerScheduleStart",
      "appBlockerScheduleEnd",
      "selfCareHubFlavor",
      "stretchReminderSchedule",
      "yearRecapUpdateBannerDismissTimes",
      "yearRecapBannerDismissTimes",
      "hideYearRecapBanner",
      "yearRecap2025BannerDismissTimes",
      "hasOpenedYearRecap2025",
      "hasSeenYearRecap2025Overview",
      "hasSeenProfileBannerForYearRecap2025",
      "moodLogWidgetPromptImpressionTimes",
      "lastAppOpenDay",
      "seasonalShopReminderAssignments",
      "friendQuestionReactionsLastViewedAt",
      "hasCleanedUpSocialMicropetHatchNotifs",
      "friendPokesNotifEnabled",
      "friendQuestionPokesByQuestionId",
      "hasSeenCelebrationSettingModal",
      "socialGoalMicropetsKnownFriendVariants",
      "cloudBackupIntroNotifLastShownTime",
      "pendingSentNotifs",
      "shouldUseAccountIdAsAmplitudeId",
      "featureFlags",
      "deviceIp",
      "lastMay4thYearCelebration",
      "findFriendsHomeFeedBannerDismissTime",
  };
  auto i = static_cast<size_t>(key);
  return i < std::size(names) ? names[i] : std::string_view("unknown");
}

namespace {

template <class T>
void standard(DireraSettingsManager::ConfigMap& map, DireraSettingType key, std::string storageName,
              std::function<T()> defaultValue, std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder = {}) {
  map[static_cast<size_t>(key)] =
      MarluneSettingConfig<T>::standard(std::move(defaultValue), std::move(storageName), std::move(overrideEncoder));
}

template <class T>
void encrypted(DireraSettingsManager::ConfigMap& map, DireraSettingType key, std::string storageName,
               std::function<T()> defaultValue, std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder = {}) {
  map[static_cast<size_t>(key)] =
      MarluneSettingConfig<T>::encrypted(std::move(defaultValue), std::move(storageName), std::move(overrideEncoder));
}

// topBulletNotSelectedDates declares an instance of its own with the shared functions.
std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<rt::DateTime>>>> ownStringDateTimeListMapEncoder() {
  return std::make_shared<HiveDataEncoder<std::map<std::string, std::vector<rt::DateTime>>>>(*stringDateTimeListMapEncoder());
}

}  // namespace

DireraSettingsManager::ConfigMap direraSettingsConfigMap() {
  DireraSettingsManager::ConfigMap map(kDireraSettingTypeCount);
  using K = DireraSettingType;
  standard<bool>(map, K::hasUpdatedAmplitudeAdid, "hasUpdatedAmplitudeAdid", [] { return false; });
  standard<bool>(map, K::accountReferrerSharedGoalInviteCompleted, "accountReferrerSharedGoalInviteCompleted", [] { return false; });
  standard<bool>(map, K::sharedGoalReferralMicropetHatchCompleted, "sharedGoalReferralMicropetHatchCompleted", [] { return false; });
  standard<bool>(map, K::isPhoneNumberVerified, "isPhoneNumberVerified", [] { return false; });
  standard<bool>(map, K::isEmailVerified, "isEmailVerified", [] { return false; });
  standard<bool>(map, K::phoneDiscoveryEnabled, "phoneDiscoveryEnabled", [] { return false; });
  standard<bool>(map, K::isNotifSystemWideEnabled, "isNotifSystemWideEnabled", [] { return false; });
  standard<bool>(map, K::hasEverEnabledDarkMode, "hasEverEnabledDarkMode", [] { return false; });
  standard<bool>(map, K::isBatteryInSaveMode, "isBatteryInSaveMode", [] { return false; });
  standard<bool>(map, K::appBlockerScheduleEnabled, "appBlockerScheduleEnabled", [] { return false; });
  standard<bool>(map, K::hasSeenWindDownIntro, "hasSeenWindDownIntro", [] { return false; });
  standard<bool>(map, K::passcodeSetting, "passcodeSetting", [] { return false; });
  standard<bool>(map, K::hasAskedAddressBookPermission, "hasAskedAddressBookPermission", [] { return false; });
  encrypted<bool>(map, K::isUnder18, "isUnder18", [] { return false; });
  standard<bool>(map, K::isAnonymizedBackup, "isAnonymizedBackup", [] { return false; });
  standard<bool>(map, K::performanceDisableAnimations, "performanceDisableLottieAnimations", [] { return false; });
  standard<bool>(map, K::isAccountFeatureDisabled, "isAccountFeatureDisabled", [] { return false; });
  standard<bool>(map, K::hasUserSeenAccountSunsettingModal, "hasUserSeenAccountSunsettingModal", [] { return false; });
  standard<bool>(map, K::hasSeenYearRecap2026EndCard, "hasSeenYearRecap2026EndCard", [] { return false; });
  standard<bool>(map, K::hasSeenProfileBannerForYearRecap2026, "hasSeenProfileBannerForYearRecap2026", [] { return false; });
  standard<bool>(map, K::isVisitorOnlyTreeTownNeighbor, "isVisitorOnlyTreeTownNeighbor", [] { return false; });
  standard<bool>(map, K::useCustomVisitTime, "useCustomVisitTime", [] { return false; });
  standard<bool>(map, K::moodCheckInNotifEnabled, "moodCheckInNotifEnabled", [] { return false; });
  standard<bool>(map, K::googleAppleHealthPermission, "googleAppleHealthPermission", [] { return false; });
  standard<bool>(map, K::hasSeenAdventureArrow, "hasSeenAdventureArrow", [] { return false; });
  standard<bool>(map, K::hasSeenDadarezaGiftArrow, "hasSeenDadarezaGiftArrow", [] { return false; });
  standard<bool>(map, K::breathingAudioPromptsEnabled, "breathingAudioPromptsEnabled", [] { return false; });
  standard<bool>(map, K::hasSeenTreeTownNux, "hasSeenTreeTownNux", [] { return false; });
  standard<bool>(map, K::hasSeenShareBirdhouseInTreeTownIntroModal, "hasSeenShareBirdhouseInTreeTownIntroModal", [] { return false; });
  standard<bool>(map, K::hasSeenCommunityGoodVibesNux, "hasSeenCommunityGoodVibesNux", [] { return false; });
  standard<bool>(map, K::hasSeenRezirurodShopIntro, "hasSeenRezirurodShopIntro", [] { return false; });
  standard<bool>(map, K::hasSeenRezirurodShopFirstTime, "hasSeenRezirurodShopFirstTime", [] { return false; });
  standard<bool>(map, K::hasPurchasedRezirurodShopFirstTime, "hasPurchasedRezirurodShopFirstTime", [] { return false; });
  standard<bool>(map, K::hasPurchasedDadarezaShopFirstTime, "hasPurchasedDadarezaShopFirstTime", [] { return false; });
  standard<bool>(map, K::hasPurchasedRobinShopFirstTime, "hasPurchasedRobinShopFirstTime", [] { return false; });
  standard<bool>(map, K::hasEquippedFirstWearable, "hasEquippedFirstWearable", [] { return false; });
  standard<bool>(map, K::hasEquippedFirstBirdhouseItem, "hasEquippedFirstBirdhouseItem", [] { return false; });
  standard<bool>(map, K::alwaysAllowNPCGoodVibes, "alwaysAllowNPCGoodVibes", [] { return false; });
  standard<bool>(map, K::shortenNPCGoodVibesDelayDEBUG, "shortenNPCGoodVibesDelayDEBUG", [] { return false; });
  standard<bool>(map, K::hasSentDadarezaWelcomeVibe, "hasSentDadarezaWelcomeVibe", [] { return false; });
  standard<bool>(map, K::hasSeenPintoroShopIntro, "hasSeenPintoroShopIntro", [] { return false; });
  standard<bool>(map, K::hasSeenRobinShopIntro, "hasSeenRobinShopIntro", [] { return false; });
  standard<bool>(map, K::hasSeenProfessorZezIntro, "hasSeenProfessorZezIntro", [] { return false; });
  standard<bool>(map, K::hasSeenVelbrookAccountIntro, "hasSeenVelbrookAccountIntro", [] { return false; });
  standard<bool>(map, K::hasSeenJourneyFirstTime, "hasSeenJourneyFirstTime", [] { return false; });
  standard<bool>(map, K::hasSeenHatchDay, "hasSeenHatchDay", [] { return false; });
  standard<bool>(map, K::hasBackfillPetEvolutionItem, "hasBackfillPetEvolutionItem", [] { return false; });
  standard<bool>(map, K::hasGivenYellowBeakItem, "hasGivenYellowBeakItem", [] { return false; });
  standard<bool>(map, K::hasEarnedExistingUserRainbowReward, "hasEarnedExistingUserRainbowReward", [] { return false; });
  standard<bool>(map, K::hasEarned2021HalloweenRewardBUG500, "hasEarned2021HalloweenRewardBUG500", [] { return false; });
  standard<bool>(map, K::hasEarned2021HalloweenReward, "hasEarned2021HalloweenReward", [] { return false; });
  standard<bool>(map, K::hasEarned2021ChristmasReward, "hasEarned2021ChristmasReward", [] { return false; });
  standard<bool>(map, K::hasEarned2022ValentineReward, "hasEarned2022ValentineReward", [] { return false; });
  standard<bool>(map, K::hasEarned2022JulyBugFixReward, "hasEarned2022JulyBugFixReward", [] { return false; });
  standard<bool>(map, K::hasEarnedExistingJourneyReward, "hasEarnedExistingJourneyReward", [] { return false; });
  standard<bool>(map, K::hasEarnedDireraFirstAnniversaryReward, "hasEarnedDireraFirstAnniversaryReward", [] { return false; });
  standard<bool>(map, K::hasEarnedDireraFirstBirthdayReward, "hasEarnedDireraFirstBirthdayReward", [] { return false; });
  standard<bool>(map, K::hasGivenAppReview, "hasGivenAppReview", [] { return false; });
  standard<bool>(map, K::hasSeenFollowInstagramModal, "hasSeenFollowInstagramModal", [] { return false; });
  standard<bool>(map, K::hasSeenAddEmailModal, "hasSeenAddEmailModal", [] { return false; });
  standard<bool>(map, K::shouldUpdateHomeWidget, "shouldUpdateHomeWidget", [] { return false; });
  standard<bool>(map, K::shouldCheckForAdventureMilestones, "shouldCheckForAdventureMilestones", [] { return false; });
  standard<bool>(map, K::shouldShowGoalChallengeCompletion, "shouldShowGoalChallengeCompletion", [] { return false; });
  standard<bool>(map, K::shouldAccountAcessGiftCodeSetting, "shouldAccountAcessGiftCodeSetting", [] { return false; });
  standard<bool>(map, K::shouldExcludedFromTracking, "shouldExcludedFromTracking", [] { return false; });
  standard<bool>(map, K::isBirdhouseEnabled, "isBirdhouseEnabled", [] { return false; });
  standard<bool>(map, K::isOldReferralsWithPendingRewardsPopulated, "isOldReferralsWithPendingRewardsPopulated", [] { return false; });
  standard<bool>(map, K::dayMigrationCanCheckBackfill, "dayMigrationCanCheckBackfill", [] { return false; });
  standard<bool>(map, K::debugEmployeeAccessGiveawayCampaigns, "debugEmployeeAccessGiveawayCampaigns", [] { return false; });
  standard<bool>(map, K::selfCareAreasValidated, "selfCareAreasValidated", [] { return false; });
  standard<bool>(map, K::debugHasFixedMissingAccountData, "debugHasFixedMissingAccountData", [] { return false; });
  standard<bool>(map, K::showAccountMetadataStatusBanner, "showAccountMetadataStatusBanner", [] { return false; });
  encrypted<bool>(map, K::invitedRewardClaimed, "invitedRewardClaimed", [] { return false; });
  standard<bool>(map, K::isGuidedJourneyEnabled, "isGuidedJourneyEnabled", [] { return false; });
  standard<bool>(map, K::widgetQuestTriggered, "widgetQuestTriggered", [] { return false; });
  standard<bool>(map, K::widgetSpecialQuestUnlocked, "widgetSpecialQuestUnlocked", [] { return false; });
  standard<bool>(map, K::may2026CheckinRepairApplied, "may2026CheckinRepairApplied", [] { return false; });
  standard<bool>(map, K::june2026RepairApplied, "june2026RepairApplied", [] { return false; });
  standard<bool>(map, K::july2026RepairApplied, "july2026RepairApplied", [] { return false; });
  standard<bool>(map, K::hasBidirectionalMigrationHappened, "hasBidirectionalMigrationHappened", [] { return false; });
  standard<bool>(map, K::hasSeenBidirectionalIntro, "hasSeenBidirectionalIntro", [] { return false; });
  standard<bool>(map, K::hasDismissedBidirectionalIntroModal, "hasDismissedBidirectionalIntroModal", [] { return false; });
  standard<bool>(map, K::blockIncomingFriendRequests, "blockIncomingFriendRequests", [] { return false; });
  standard<bool>(map, K::requestHugIntroShown, "requestHugIntroShown", [] { return false; });
  standard<bool>(map, K::shortenCommunityHugDelayDEBUG, "shortenCommunityHugDelayDEBUG", [] { return false; });
  standard<bool>(map, K::hasRecievedFreeShields, "hasRecievedFreeShields", [] { return false; });
  standard<bool>(map, K::shouldBadgeStreakRepairSaver, "shouldBadgeStreakRepairSaver", [] { return false; });
  standard<bool>(map, K::autoExpandGoals, "autoExpandGoals", [] { return false; });
  standard<bool>(map, K::hasScheduledSaveFileBackupGoal, "hasScheduledSaveFileBackupGoal", [] { return false; });
  standard<bool>(map, K::debugButtonUnlocked, "debugButtonUnlocked", [] { return false; });
  standard<bool>(map, K::debugShowNuxAccountIdBanner, "debugShowNuxAccountIdBanner", [] { return false; });
  standard<bool>(map, K::debugShowNuxDebugOverlay, "debugShowNuxDebugOverlay", [] { return false; });
  standard<bool>(map, K::debugAllowLandscape, "debugAllowLandscape", [] { return false; });
  standard<bool>(map, K::hasSeenGuidedAreasTrialEndedModal, "hasSeenGuidedAreasTrialEndedModal", [] { return false; });
  standard<bool>(map, K::hadGuidedAreasToConvert, "hadGuidedAreasToConvert", [] { return false; });
  standard<bool>(map, K::hasOptedIntoGuidedAreasBeta, "hasOptedIntoGuidedAreasBeta", [] { return false; });
  standard<bool>(map, K::hasSeenPostStartAdventureGuidedExperiencePrompt, "hasSeenPostStartAdventureGuidedExperiencePrompt", [] { return false; });
  standard<bool>(map, K::shouldForceWeeklyRecap, "shouldForceWeeklyRecap", [] { return false; });
  standard<bool>(map, K::noBottomHUDCooldownDEBUG, "noBottomHUDCooldownDEBUG", [] { return false; });
  standard<bool>(map, K::disableAutoAssetDownloadDEBUG, "disableAutoAssetDownloadDEBUG", [] { return false; });
  standard<bool>(map, K::newAchievementUnlocked, "newAchievementUnlocked", [] { return false; });
  standard<bool>(map, K::fastEggHatchTime, "fastEggHatchTime", [] { return false; });
  standard<bool>(map, K::debugForceNonEmployee, "debugForceNonEmployee", [] { return false; });
  standard<bool>(map, K::debugShopCardPreview, "debugShopCardPreview", [] { return false; });
  standard<bool>(map, K::debugShowGoalChallenge, "debugShowGoalChallenge", [] { return false; });
  standard<bool>(map, K::debugPreviewGoalChallengeRewardTiers, "debugPreviewGoalChallengeRewardTiers", [] { return false; });
  standard<bool>(map, K::defaultOptOutOfChallengeSocial, "defaultOptOutOfChallengeSocial", [] { return false; });
  standard<bool>(map, K::hasOptedIntoFindABuddy, "hasOptedIntoFindABuddy", [] { return false; });
  standard<bool>(map, K::goalBuddiesFriendsTabModalSeen, "goalBuddiesFriendsTabModalSeen", [] { return false; });
  standard<bool>(map, K::sharedGoalsSectionCTAModalSeen, "sharedGoalsSectionCTAModalSeen", [] { return false; });
  standard<bool>(map, K::forceSelfCareAreas, "forceSelfCareAreas", [] { return false; });
  standard<bool>(map, K::forceJourneys, "forceJourneys", [] { return false; });
  standard<bool>(map, K::hasSeenSelfCareAreasMigrationIntro, "hasSeenSelfCareAreasMigrationIntro", [] { return false; });
  standard<bool>(map, K::forcedSelfCareAreasMigration, "forcedSelfCareAreasMigration", [] { return false; });
  standard<bool>(map, K::wasAppJustUnpaused, "wasAppJustUnpaused", [] { return false; });
  standard<bool>(map, K::goalBuddiesHasPromptedApr2025Survey, "goalBuddiesHasPromptedApr2025Survey", [] { return false; });
  standard<bool>(map, K::hasLoggedAdjustAttribution, "hasLoggedAdjustAttribution", [] { return false; });
  standard<bool>(map, K::accountabilityBuddiesIncomingShareModalSeen, "accountabilityBuddiesIncomingShareModalSeen", [] { return false; });
  standard<bool>(map, K::shouldShowWidgetPromptAfterAdventure, "shouldShowWidgetPromptAfterAdventure", [] { return false; });
  standard<bool>(map, K::isPetWaitingOnBed, "isPetWaitingOnBed", [] { return false; });
  standard<bool>(map, K::preserveReminderTimeSort, "preserveReminderTimeSort", [] { return false; });
  standard<bool>(map, K::hasBackfilledFirebasePhoneNumber, "hasBackfilledFirebasePhoneNumber", [] { return false; });
  standard<bool>(map, K::localIsThirdPartyEventTester, "localIsThirdPartyEventTester", [] { return false; });
  standard<bool>(map, K::hasCollectedHistoricalHealthData, "hasCollectedHistoricalHealthData", [] { return false; });
  standard<bool>(map, K::focusModeEndingChimeEnabled, "focusModeEndingChimeEnabled", [] { return false; });
  standard<bool>(map, K::debugTimeCapsuleIgnoreDateGates, "debugTimeCapsuleIgnoreDateGates", [] { return false; });
  standard<bool>(map, K::hasSeenUserPhotosOnDeviceNote, "hasSeenUserPhotosOnDeviceNote", [] { return false; });
  standard<bool>(map, K::allSoundEnabled, "allSoundEnabled", [] { return true; });
  standard<bool>(map, K::useMetricSystem, "useMetricSystem", [] { return true; });
  standard<bool>(map, K::hapticSetting, "hapticSetting", [] { return true; });
  standard<bool>(map, K::enableVisitor, "enableVisitor", [] { return true; });
  standard<bool>(map, K::petStateNotifEnabled, "petStateNotifEnabled", [] { return true; });
  standard<bool>(map, K::petMessageNotifEnabled, "petMessageNotifEnabled", [] { return true; });
  standard<bool>(map, K::goodVibesNotifEnabled, "goodVibesNotifEnabled", [] { return true; });
  standard<bool>(map, K::friendQuestionFirstAnswerNotifEnabled, "friendQuestionFirstAnswerNotifEnabled", [] { return true; });
  standard<bool>(map, K::buddyUpdatesNotifEnabled, "buddyUpdatesNotifEnabled", [] { return true; });
  standard<bool>(map, K::setGoalNotifEnabled, "setGoalNotifEnabled", [] { return true; });
  standard<bool>(map, K::motivationNotifEnabled, "motivationNotifEnabled", [] { return true; });
  standard<bool>(map, K::reflectNotifEnabled, "reflectNotifEnabled", [] { return true; });
  standard<bool>(map, K::streakReminderNotifEnabled, "streakReminderNotifEnabled", [] { return true; });
  standard<bool>(map, K::sleepWindDownNotifEnabled, "sleepWindDownNotifEnabled", [] { return true; });
  standard<bool>(map, K::enableCommunityEventReminders, "enableCommunityEventReminders", [] { return true; });
  standard<bool>(map, K::isTreeTownEnabled, "isTreeTownEnabled", [] { return true; });
  encrypted<bool>(map, K::serverIsStoringEncryptionKey, "serverIsStoringEncryptionKey", [] { return true; });
  standard<bool>(map, K::isNewBulletServerEnabled, "isNewBulletServerEnabled", [] { return true; });
  standard<bool>(map, K::isQuestTabBadgeCountVisible, "isQuestTabBadgeCountVisible", [] { return true; });
  standard<bool>(map, K::enableStreaks, "enableStreaks", [] { return true; });
  standard<bool>(map, K::autoExpandJourneyBundleGoals, "autoExpandJourneyBundleGoals", [] { return true; });
  standard<bool>(map, K::autoExpandSelfCareAreaBundleGoals, "autoExpandSelfCareAreaBundleGoals", [] { return true; });
  standard<bool>(map, K::autoTaggingSetting, "autoTaggingSetting", [] { return true; });
  standard<bool>(map, K::goalCompleteSoundEnabled, "goalCompleteSoundEnabled", [] { return true; });
  standard<bool>(map, K::lastGoodVibesVisitorInvitedSetting, "lastGoodVibesVisitorInvitedSetting", [] { return true; });
  standard<bool>(map, K::guidedMovementSoundCuesEnabled, "guidedMovementSoundCuesEnabled", [] { return true; });
  standard<std::string>(map, K::firstName, "name", [] { return std::string(); });
  standard<std::string>(map, K::emailNonSecure, "emailNonSecure", [] { return std::string(); });
  standard<std::string>(map, K::phoneNumber, "phoneNumber", [] { return std::string(); });
  standard<std::string>(map, K::phoneCountryCode, "phoneCountryCode", [] { return std::string(); });
  standard<std::string>(map, K::deviceToken, "deviceToken", [] { return std::string(); });
  standard<std::string>(map, K::loggedInUid, "loggedInUid", [] { return std::string(); });
  standard<std::string>(map, K::signUpSource, "signUpSource", [] { return std::string(); });
  standard<std::string>(map, K::howDidYouHearAboutUsSource, "howDidYouHearAboutUsSource", [] { return std::string(); });
  standard<std::string>(map, K::joinBuildNum, "joinBuildNum", [] { return std::string(); });
  standard<std::string>(map, K::joinSource, "joinSource", [] { return std::string(); });
  standard<std::string>(map, K::currentBuildNum, "currentBuildNum", [] { return std::string(); });
  standard<std::string>(map, K::accountReferrerId, "accountReferrerId", [] { return std::string(); });
  standard<std::string>(map, K::accountReferrerInviteMessageId, "accountReferrerInviteMessageId", [] { return std::string(); });
  standard<std::string>(map, K::pendingChallengeInviteKey, "pendingChallengeInviteKey", [] { return std::string(); });
  standard<std::string>(map, K::pendingChallengeInviteFromAccountId, "pendingChallengeInviteFromAccountId", [] { return std::string(); });
  standard<std::string>(map, K::temporaryPhoneVerificationCode, "temporaryPhoneVerificationCode", [] { return std::string(); });
  standard<std::string>(map, K::temporaryEmailVerificationCode, "temporaryEmailVerificationCode", [] { return std::string(); });
  encrypted<std::string>(map, K::email, "email", [] { return std::string(); });
  encrypted<std::string>(map, K::oldEmail, "oldEmail", [] { return std::string(); });
  encrypted<std::string>(map, K::emailStatus, "emailStatus", [] { return std::string(); });
  encrypted<std::string>(map, K::emailSubStatus, "emailSubStatus", [] { return std::string(); });
  encrypted<std::string>(map, K::humanName, "humanName", [] { return std::string(); });
  encrypted<std::string>(map, K::humanAgeBracket, "humanAgeBracket", [] { return std::string(); });
  standard<std::string>(map, K::experimentConfigJson, "experimentConfigJson", [] { return std::string(); });
  standard<std::string>(map, K::appleIdfa, "appleIdfa", [] { return std::string(); });
  standard<std::string>(map, K::googleAdid, "googleAdid", [] { return std::string(); });
  standard<std::string>(map, K::country, "country", [] { return std::string(); });
  standard<std::string>(map, K::rizizerodadoReportedOsVersion, "rizizerodadoReportedOsVersion", [] { return std::string(); });
  standard<std::string>(map, K::rizizerodadoReportedAppVersion, "rizizerodadoReportedAppVersion", [] { return std::string(); });
  standard<std::string>(map, K::currentMicropetUuid, "currentMicropetUuid", [] { return std::string(); });
  encrypted<std::string>(map, K::accountId, "accountId", [] { return std::string(); });
  encrypted<std::string>(map, K::rizizerodadoUserAuthorizationToken, "rizizerodadoUserAuthorizationToken", [] { return std::string(); });
  encrypted<std::string>(map, K::rizizerodadoUserDataEncryptionKey, "rizizerodadoUserDataEncryptionKey", [] { return std::string(); });
  encrypted<std::string>(map, K::rizizerodadoAccountRecoveryCode, "rizizerodadoAccountRecoveryCode", [] { return std::string(); });
  encrypted<std::string>(map, K::secureServerClientId, "secureServerClientId", [] { return std::string(); });
  encrypted<std::string>(map, K::secureServerServerPublicKey, "secureServerServerPublicKey", [] { return std::string(); });
  encrypted<std::string>(map, K::secureServerClientPrivateKey, "secureServerClientPrivateKey", [] { return std::string(); });
  standard<std::string>(map, K::debugTimezoneId, "debugTimezoneId", [] { return std::string(); });
  standard<std::string>(map, K::debugCustomServerUrl, "debugCustomServerUrl", [] { return std::string(); });
  standard<std::string>(map, K::overrideExperimentsUserId, "overrideExperimentsUserId", [] { return std::string(); });
  standard<std::string>(map, K::lastSeenTimezone, "lastSeenTimezone", [] { return std::string(); });
  standard<std::string>(map, K::questCompleteGoalId, "questCompleteGoalId", [] { return std::string(); });
  standard<std::string>(map, K::completedNuxSurveyFlexibleFormId, "completedNuxSurveyFlexibleFormId", [] { return std::string(); });
  standard<std::string>(map, K::suggestedFriendsDismissals, "suggestedFriendsDismissals", [] { return std::string(); });
  standard<std::string>(map, K::suggestedFriendsLastRefreshDate, "suggestedFriendsLastRefreshDate", [] { return std::string(); });
  standard<std::string>(map, K::suggestedFriendsFoFResults, "suggestedFriendsFoFResults", [] { return std::string(); });
  standard<std::string>(map, K::focusModeAmbientSoundscape, "focusModeAmbientSoundscape", [] { return std::string(); });
  standard<std::string>(map, K::timeCapsule2026, "timeCapsule2026", [] { return std::string(); });
  standard<std::string>(map, K::timeCapsuleNewYears2027, "timeCapsuleNewYears2027", [] { return std::string(); });
  standard<std::string>(map, K::debugTimeCapsuleEdition, "debugTimeCapsuleEdition", [] { return std::string(); });
  standard<std::string>(map, K::gratitudeJars, "gratitudeJars", [] { return std::string(); });
  standard<std::string>(map, K::debugGratitudeJarPhase, "debugGratitudeJarPhase", [] { return std::string(); });
  standard<std::string>(map, K::debugTimeCapsuleCardState, "debugTimeCapsuleCardState", [] { return std::string(); });
  standard<std::string>(map, K::multiAdventureRechargeTrack, "multiAdventureRechargeTrack", [] { return std::string(); });
  standard<std::optional<std::string>>(map, K::birdhouseLightSwitchSegment, "birdhouseLightSwitchSegment", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::birdhouseLightSwitchLastSeenSegment, "birdhouseLightSwitchLastSeenSegment", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::birdhouseLightSwitchLastSeenDate, "birdhouseLightSwitchLastSeenDate", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::pendingDadarezaWelcomeVibeEvent, "pendingDadarezaWelcomeVibeEvent", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::wonderlandSize, "wonderlandSize", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::temporaryWonderlandSize, "temporaryWonderlandSize", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::originalWonderlandSize, "originalWonderlandSize", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::temporarySizeAppliedDate, "temporarySizeAppliedDate", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::pendingGoalChallengeCompletionKey, "pendingGoalChallengeCompletionKey", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::homeScreenFriendVisitorAccountId, "homeScreenFriendVisitorAccountId", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::remoteUserGiftCustomMessage, "remoteUserGiftCustomMessage", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::remoteUserGiftUpdateToken, "remoteUserGiftUpdateToken", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::micropetTypeReceivedFromInviter, "micropetTypeReceivedFromInviter", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugStaticPosesMainBirdAccountId, "debugStaticPosesMainBirdAccountId", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugStaticPosesFriendBirdAccountId, "debugStaticPosesFriendBirdAccountId", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugForceGrowthStage, "debugForceGrowthStage", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::deviceId, "deviceId", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::savedCommunityHug, "savedCommunityHug", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::communityHabitOverridesJson, "communityHabitOverrides", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::goodVibeGoalLastFriendPickedAccountId, "goodVibeGoalLastFriendPickedAccountId", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugSeasonalEventType, "debugSeasonalEventType", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugGoalChallengeKeyOverride, "debugGoalChallengeKeyOverride", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugCountryOverride, "debugCountryOverride", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::debugWidgetMicropetType, "debugWidgetMicropetType", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::lastSeasonalEventRewardsInfoSettingsSeenName, "lastSeasonalEventRewardsInfoSettingsSeenName", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::healthDataLastCollectionResult, "healthDataLastCollectionResult", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::dismissedHomeChallengeSuggestionKey, "dismissedHomeChallengeSuggestionKey", [] { return std::nullopt; });
  standard<std::optional<std::string>>(map, K::pendingWebSignupMicropetClaim, "pendingWebSignupMicropetClaim", [] { return std::nullopt; });
  standard<int64_t>(map, K::influxDBMinBuilNum, "influxDBMinBuilNum", [] { return int64_t{0}; });
  standard<int64_t>(map, K::minBuildNum, "minBuildNum", [] { return int64_t{0}; });
  standard<int64_t>(map, K::appBuildNumberLatestSubmitted, "latestPublishedAppBuildNumber", [] { return int64_t{0}; });
  standard<int64_t>(map, K::nuxVersion, "nuxVersion", [] { return int64_t{0}; });
  standard<int64_t>(map, K::nuxCurrentStep, "nuxCurrentStep", [] { return int64_t{0}; });
  encrypted<int64_t>(map, K::humanAge, "humanAge", [] { return int64_t{0}; });
  standard<int64_t>(map, K::numFriendAddedToTreeTown, "numFriendAddedToTreeTown", [] { return int64_t{0}; });
  standard<int64_t>(map, K::lastDireraAnniversaryNumReward, "lastDireraAnniversaryNumReward", [] { return int64_t{0}; });
  standard<int64_t>(map, K::lastDireraBirthdayNumReward, "lastDireraBirthdayNumReward", [] { return int64_t{0}; });
  standard<int64_t>(map, K::lastMerchAnnouncementVersionSeen, "lastMerchAnnouncementVersionSeen", [] { return int64_t{0}; });
  standard<int64_t>(map, K::lastDismissedWellnessAssessmentActiveDays, "lastDismissedWellnessAssessmentActiveDays", [] { return int64_t{0}; });
  standard<int64_t>(map, K::seenWellnessAssessmentBadgeActiveDays, "seenWellnessAssessmentBadgeActiveDays", [] { return int64_t{0}; });
  standard<int64_t>(map, K::activeDaysOfLastAssessment, "activeDaysOfLastAssessment", [] { return int64_t{0}; });
  standard<int64_t>(map, K::homeFeedInviteBannerImpressionCount, "homeFeedInviteBannerImpressionCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::streakGoal, "streakGoal", [] { return int64_t{0}; });
  standard<int64_t>(map, K::pickStreakGoalImpressionCount, "pickStreakGoalImpressionCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::friendQuestionResultsScreenOpenCount, "friendQuestionResultsScreenOpenCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::debugIntegerSetting, "debugIntegerSetting", [] { return int64_t{0}; });
  standard<int64_t>(map, K::serverRequestConcurrency, "serverRequestConcurrency", [] { return int64_t{0}; });
  standard<int64_t>(map, K::totalSessionCount, "totalSessionCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::debugTimeOffsetMilliseconds, "debugTimeOffsetMilliseconds", [] { return int64_t{0}; });
  encrypted<int64_t>(map, K::rainbowStones, "rainbowStones", [] { return int64_t{0}; });
  standard<int64_t>(map, K::unclaimedCountOnLastQuestTabVisit, "unclaimedCountOnLastQuestTabVisit", [] { return int64_t{0}; });
  standard<int64_t>(map, K::streakRepairSaverCount, "streakRepairSaverCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::streakRepairSaverLastEarnedAdventureCount, "streakRepairSaverLastEarnedAdventureCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::requestAHugBannerNumDismisses, "requestAHugBannerNumDismisses", [] { return int64_t{0}; });
  standard<int64_t>(map, K::removeBirdhouseSharingSettingModalImpressionCount, "removeBirdhouseSharingSettingModalImpressionCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::inviteEntrypointSeenDays, "inviteEntrypointSeenDays", [] { return int64_t{0}; });
  standard<int64_t>(map, K::goodVibeGoalNumDismisses, "goodVibeGoalNumDismisses", [] { return int64_t{0}; });
  standard<int64_t>(map, K::goodVibeGoalMostRecentStatus, "goodVibeGoalMostRecentStatus", [] { return int64_t{0}; });
  standard<int64_t>(map, K::findABuddyBannerNumDismissals, "findABuddyBannerNumDismissals", [] { return int64_t{0}; });
  standard<int64_t>(map, K::findABuddyBannerNumDaysShown, "findABuddyBannerNumDaysShown", [] { return int64_t{0}; });
  standard<int64_t>(map, K::goalBuddiesFirstQueuedCompletionOperationFailures, "goalBuddiesFirstQueuedCompletionOperationFailures", [] { return int64_t{0}; });
  standard<int64_t>(map, K::inAppNotifBadgeCount, "inAppNotifBadgeCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::accountabilityBuddiesFirstQueuedCompletionOperationFailures, "accountabilityBuddiesFirstQueuedCompletionOperationFailures", [] { return int64_t{0}; });
  standard<int64_t>(map, K::reducedResurrectedEnergy, "reducedResurrectedEnergy", [] { return int64_t{0}; });
  standard<int64_t>(map, K::suggestedFriendsContactMatchLastRefreshMs, "suggestedFriendsContactMatchLastRefreshMs", [] { return int64_t{0}; });
  standard<int64_t>(map, K::suggestedFriendsReverseMatchLastRefreshMs, "suggestedFriendsReverseMatchLastRefreshMs", [] { return int64_t{0}; });
  standard<int64_t>(map, K::priorityGoalsLastSeenEngagementCount, "priorityGoalsLastSeenEngagementCount", [] { return int64_t{0}; });
  standard<int64_t>(map, K::debugTimeCapsuleThreeDayAnchorMillis, "debugTimeCapsuleThreeDayAnchorMillis", [] { return int64_t{0}; });
  standard<std::optional<int64_t>>(map, K::cachedAndroidSdkVersion, "cachedAndroidSdkVersion", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::debugStaticPosesBackgroundColor, "debugStaticPosesBackgroundColor", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::debugLastSyncTimeBuildNum, "debugLastSyncTimeBuildNum", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::assetDownloadFailureLimit, "assetDownloadFailureLimit", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::assetDownloadFailureCount, "assetDownloadFailureCount", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::goalBuddiesActiveChallengesSyncCursor, "goalBuddiesActiveChallengesSyncCursor", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::accountabilityBuddiesSyncCursor, "accountabilityBuddiesSyncCursor", [] { return std::nullopt; });
  standard<std::optional<int64_t>>(map, K::durududoForestCompletionTotalDays, "durududoForestCompletionTotalDays", [] { return std::nullopt; });
  standard<std::optional<bool>>(map, K::birdhouseLightSwitchValue, "birdhouseLightSwitchValue", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::birthdayDate, "birthdayDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::temporaryPhoneVerificationCodeSentTimestamp, "temporaryPhoneVerificationCodeSentTimestamp", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::temporaryEmailVerificationCodeSentTimestamp, "temporaryEmailVerificationCodeSentTimestamp", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::phoneDiscoveryLastUpdated, "phoneDiscoveryLastUpdated", [] { return std::nullopt; }, nullableDateTimeEncoder());
  standard<std::optional<rt::DateTime>>(map, K::lastFriendMatchingCheck, "lastFriendMatchingCheck", [] { return std::nullopt; }, nullableDateTimeEncoder());
  standard<std::optional<rt::DateTime>>(map, K::lastSeenUpdateAppVersionModal, "lastSeenUpdateAppVersionModal", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastRemoteConfigFirestoreSync, "lastRemoteConfigFirestoreSync", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::windDownPausedUntil, "windDownPausedUntil", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::windDownMorningCheckInDismissedOn, "windDownMorningCheckInDismissedOn", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastPasscodeAuthTimestamp, "lastPasscodeAuthTimestamp", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastEstimatedBackupTime, "lastEstimatedBackupTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::nuxDate, "nuxDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::nuxLastVisitTime, "nuxLastVisitTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastAccountIntroPromptTime, "lastAccountIntroPromptTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenCalendlyUserFeedbackModal, "lastSeenCalendlyUserFeedbackModal", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastRefreshedCountry, "lastRefreshedCountry", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSaveFileLoadTime, "lastSaveFileLoadTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastHomeFeedInviteBannerDismissTime, "lastHomeFeedInviteBannerDismissTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::pinWarehouseSalePushTime, "pinWarehouseSalePushTime", [] { return std::nullopt; }, nullableDateTimeEncoder());
  standard<std::optional<rt::DateTime>>(map, K::lastTappedHomeWidget, "lastTappedHomeWidget", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenSettingsScreen, "lastSeenSettingsScreen", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::moderatorMonthlyRewardClaimTime, "moderatorMonthlyRewardClaimTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenFreshStartDialog, "hasSeenFreshStartDialog", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastReactivatedWidgetPromptShownDate, "lastReactivatedWidgetPromptShownDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastProfessorZezVisitAcceptTime, "lastProfessorZezVisitAcceptTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenTreeTownPage, "lastSeenTreeTownPage", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastUsedCameraPageTime, "lastUsedCameraPageTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastReceivedTimeForGoalPhoto, "lastReceivedTimeForGoalPhoto", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::seasonalEventDisableTime, "seasonalEventDisableTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::seasonalEventWithFriendsIntroModalLastSeenTime, "seasonalEventWithFriendsIntroModalLastSeenTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenAppReviewModal, "lastSeenAppReviewModal", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenJoinCommunityModal, "lastSeenJoinCommunityModal", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastUpdateHomeWidgetTime, "lastUpdateHomeWidgetTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastUpdateStreakWidgetTime, "lastUpdateStreakWidgetTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastPettingTime, "lastPettingTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastEstimatedShareInviteTime, "lastEstimatedShareInviteTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastInvitesScreenVisitTime, "lastInvitesScreenVisitTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastAccountFirestoreUpdatedTime, "lastAccountFirestoreUpdatedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastReferredAccountFirestoreCheckTime, "lastReferredAccountFirestoreCheckTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::homeScreenFriendVisitorTime, "homeScreenFriendVisitorTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenStreakGoalPicker, "lastSeenStreakGoalPicker", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::dayMigrationBackfillTime, "dayMigrationBackfillTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::dayMigrationAppStartTime, "dayMigrationHasBackfilled", [] { return std::nullopt; });
  encrypted<std::optional<rt::DateTime>>(map, K::rizizerodadoLoginTime, "rizizerodadoLoginTime", [] { return std::nullopt; });
  encrypted<std::optional<rt::DateTime>>(map, K::secureServerHandshakeExpirationTime, "secureServerHandshakeExpirationTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::latestSession, "latestSession", [] { return std::nullopt; });
  encrypted<std::optional<rt::DateTime>>(map, K::lastSeenShopOutfit, "lastSeenShopOutfit", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDismissedFirstAidBundle, "lastDismissedFirstAidBundle", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::firstAidBannerDueTime, "firstAidBannerDueTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::micropetEggLastClaimTime, "micropetEggLastClaimTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::planForTomorrowBannerShowDate, "planForTomorrowBannerShowDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::planForTomorrowBannerDismissTime, "planForTomorrowBannerDismissTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::coachingLastDoneDate, "coachingLastDoneDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastTimePettedBird, "lastTimePettedBird", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastTimeChangedOutfit, "lastTimeChangedOutfit", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastTimeChangedBirdhouse, "lastTimeChangedBirdhouse", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDaySelectedDailyQuest, "lastDaySelectedDailyQuest", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastTimeVisitSeasonalEventScreen, "lastTimeVisitSeasonalEventScreen", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::treeTownLastVisitTime, "treeTownLastVisitTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDismissedTreeTownBannerTime, "lastDismissedTreeTownBannerTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDismissedPlaylandBannerTime, "lastDismissedPlaylandBannerTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::finishedBidirectionalIntroTime, "finishedBidirectionalIntroTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDismissedRequestHugBundle, "lastDismissedRequestHugBundle", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDismissedRequestHugBundleLowMood, "lastDismissedRequestHugBundleLowMood", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastShownFirstAidBundle, "lastShownFirstAidBundle", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastShownRequestHugBundle, "lastShownRequestHugBundle", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastRequestedHugTime, "lastRequestedHugTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastRequestedHugFromHomeFeedBannerTime, "lastRequestedHugFromHomeFeedBannerTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastMoodCheckInPromptTime, "lastMoodCheckInPromptTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastMoodBubbleDismissTime, "lastMoodBubbleDismissTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenMoodLoggingTime, "lastSeenMoodLoggingTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenStreakBroken, "lastSeenStreakBroken", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastStreakShieldUsed, "lastStreakShieldUsed", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastStreakShieldEarned, "lastStreakShieldEarned", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::autoFreeRepairTime, "autoFreeRepairTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastUsedStreakRepairTime, "lastUsedStreakRepairTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::streakRepairSaverLastEarnedTime, "streakRepairSaverLastEarnedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::journeyDate, "journeyDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenNewNavOptInPrompt, "lastSeenNewNavOptInPrompt", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenWeeklyRecap, "lastSeenWeeklyRecap", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastRepeatAffirmationCompleteTime, "lastRepeatAffirmationCompleteTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenDayBoundaryBanner, "lastSeenDayBoundaryBanner", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::specialQuestMovedDismissedTime, "specialQuestMovedDismissedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::profileAchievementViewTime, "profileAchievementViewTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::findABuddyIntroModalLastSeenTime, "findABuddyIntroModalLastSeenTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastInviteEntrypointSeenTime, "lastInviteEntrypointSeenTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::goodVibeGoalLastFirstImpressionTime, "goodVibeGoalLastFriendPickedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::goodVibeGoalLastDismissedTime, "goodVibeGoalLastDismissedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastRobinGoodVibeSeenTime, "lastRobinGoodVibeSeenTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDadarezaGoodVibeSeenTime, "lastDadarezaGoodVibeSeenTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::seasonalEventVideoCompletedTime, "seasonalEventVideoCompletedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::debugSeasonalEventOverrideDate, "debugSeasonalEventOverrideDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::achievementsMovedDismissedTime, "achievementsMovedDismissedTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastDismissedFindABuddyBannerTime, "lastDismissedFindABuddyBannerTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::findABuddyBannerLastSeenDate, "findABuddyBannerLastSeenDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::eventServerDate, "eventServerDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeasonalEventServerDateMismatchLogDate, "lastSeasonalEventServerDateMismatchLogDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastVisitedInAppNotifScreen, "lastVisitedInAppNotifScreen", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::stPatricks2025ModalSeenTime, "stPatricks2025ModalSeenTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastSeenSelfCareAreas, "lastSeenSelfCareAreas", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::rewardsExpirationDate, "rewardsExpirationDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::appPauseTime, "appPauseTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::appUnpauseTime, "appUnpauseTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastVisitedActivitiesInfoModalTime, "lastVisitedActivitiesInfoModalTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::lastTimeSyncedContacts, "lastTimeSyncedContacts", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::goalBuddiesReferralToastLastShownDate, "goalBuddiesReferralToastLastShownDate", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::priorityGoalsHomeBannerDismissTime, "priorityGoalsHomeBannerDismissTime", [] { return std::nullopt; });
  standard<std::optional<rt::DateTime>>(map, K::healthDataLastSuccessAtUtc, "healthDataLastSuccessAtUtc", [] { return std::nullopt; });
  standard<std::optional<MarluneDate>>(map, K::joinDate, "joinDate2", [] { return std::nullopt; });
  standard<std::optional<MarluneDate>>(map, K::moodLogWidgetPromptEligibleSince, "moodLogWidgetPromptEligibleSince", [] { return std::nullopt; });
  standard<std::optional<MarluneDate>>(map, K::healthDataScreenLastOpenedDate, "healthDataScreenLastOpenedDate", [] { return std::nullopt; });
  standard<std::optional<MarluneDate>>(map, K::micropetBuddyDayLastEarnedDate, "micropetBuddyDayLastEarnedDate", [] { return std::nullopt; });
  standard<std::optional<TimeOfDay>>(map, K::sleepTime, "sleepTime", [] { return std::nullopt; });
  standard<std::optional<TimeOfDay>>(map, K::wakeUpTime, "wakeUpTime", [] { return std::nullopt; });
  standard<std::optional<TimeOfDay>>(map, K::visitorStartTime, "visitorStartTime", [] { return std::nullopt; });
  standard<std::optional<TimeOfDay>>(map, K::visitorEndTime, "visitorEndTime", [] { return std::nullopt; });
  standard<std::vector<std::string>>(map, K::lastFriendMatchingUserIds, "lastFriendMatchingUserIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::reverseContactMatchAccountIds, "reverseContactMatchAccountIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::reverseContactMatchSentRequestAccountIds, "reverseContactMatchSentRequestAccountIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::emailBlockedList, "emailBlockedList", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::experimentLoggingImpression, "experimentLoggingImpression", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::recoverySyncCollectionsToRecover, "recoverySyncCollectionsToRecover", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::disableBigQueryLogging, "disableBigQueryLogging", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::dismissedDeepLinkFriendCodes, "dismissedDeepLinkFriendCodes", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::birdPets, "birdPets", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::claimedGiftIds, "claimedGiftIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::friendQuestionGuessSkippedQuestionIds, "friendQuestionGuessSkippedQuestionIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::friendQuestionGuessToastShownQuestionIds, "friendQuestionGuessToastShownQuestionIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::claimedInvitesRewardItemIds, "claimedInvitesRewardItemIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::oldReferralsWithPendingRewards, "oldReferralsWithPendingRewards", [] { return std::vector<std::string>{}; });
  encrypted<std::vector<std::string>>(map, K::inventory, "inventory", [] { return std::vector<std::string>{}; });
  encrypted<std::vector<std::string>>(map, K::shopOutfitsBought, "shopOutfitsBought", [] { return std::vector<std::string>{}; });
  encrypted<std::vector<std::string>>(map, K::shopOutfitsSaved, "shopOutfitsSaved", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::completedMigrations, "completedMigrations", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::planForTomorrowDoneDateStrings, "planForTomorrowDoneDateStrings", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::addFriendQuestFriendsAtDayStart, "addFriendQuestFriendsAtDayStart", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::danglingFolloweeAccountIds, "danglingFolloweeAccountIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::removedNonDireraFriendTagNames, "removedNonDireraFriendTagNames", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::blockedUserAccountIds, "blockedUserAccountIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::travelEvents, "travelEvents", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::adventureEvents, "adventureEvents", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::mutedGoals, "mutedGoals", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::mutedTags, "mutedTags", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::mutedJourneyGoals, "mutedJourneyGoals", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::mutedActionTypeStrings, "mutedActionTypeStrings", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::mutedQuotes, "mutedQuotes", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::completedGoalChallenges, "completedGoalChallenges", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::seasonalShopProductTapChallengeKeys, "seasonalShopProductTapChallengeKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::offeredIntroVideoChallengeKeys, "offeredIntroVideoChallengeKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::answeredEndOfGoalChallengeSurveyKeys, "answeredEndOfGoalChallengeSurveyKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::dismissedEndOfGoalChallengeSurveyBannerKeys, "dismissedEndOfGoalChallengeSurveyBannerKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::answeredBetaSurveyKeys, "answeredBetaSurveyKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::offeredCompleteVideoChallengeKeys, "offeredCompleteVideoChallengeKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::debugFavoriteEntryTexts, "debugFavoriteEntryTexts", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::favoriteQuotes, "favoriteQuotes", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::guidedJourneyRawTemplateStringList, "guidedJourneyRawTemplateStringList", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::giftUuidsToMarkAsClaimed, "giftUuidsToMarkAsClaimed", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::achievementsToBadge, "achievementsToBadge", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::savedNPCGoodVibes, "savedNPCGoodVibes", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::challengeGoalSeenAnswerKeys, "challengeGoalSeenAnswerKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::challengeHighlightVibedKeys, "challengeHighlightVibedKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::challengeHighlightSeenKeys, "challengeHighlightSeenKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::challengeFriendActivityImpressionKeys, "challengeFriendActivityImpressionKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::challengeSocialDefaultExposureKeys, "challengeSocialDefaultExposureKeys", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::goalBuddiesQueuedCompletionOperations, "goalBuddiesQueuedCompletionOperations", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::accountabilityBuddiesQueuedCompletionOperations, "accountabilityBuddiesQueuedCompletionOperations", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::recentMoodTagIds, "recentMoodTagIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::suggestedFriendsContactMatchAccountIds, "suggestedFriendsContactMatchAccountIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<std::string>>(map, K::suggestedFriendsPendingRequestIds, "suggestedFriendsPendingRequestIds", [] { return std::vector<std::string>{}; });
  standard<std::vector<int64_t>>(map, K::selectedDailyQuests, "selectedDailyQuests", [] { return std::vector<int64_t>{}; });
  standard<std::vector<int64_t>>(map, K::debugForcedDailyQuestIds, "debugForcedDailyQuestIds", [] { return std::vector<int64_t>{}; });
  standard<std::vector<int64_t>>(map, K::mutedAffirmations, "mutedAffirmations", [] { return std::vector<int64_t>{}; });
  standard<std::vector<rt::DateTime>>(map, K::yearRecap2026BannerDismissTimes, "yearRecap2026BannerDismissTimes", [] { return std::vector<rt::DateTime>{}; }, listEncoder<rt::DateTime>());
  standard<std::vector<rt::DateTime>>(map, K::homeWidgetPromptImpressionTimes, "homeWidgetPromptImpressionTimes", [] { return std::vector<rt::DateTime>{}; }, listEncoder<rt::DateTime>());
  standard<std::vector<rt::DateTime>>(map, K::currentDaySessions, "currentDaySessions", [] { return std::vector<rt::DateTime>{}; }, listEncoder<rt::DateTime>());
  standard<std::vector<rt::DateTime>>(map, K::seasonalEventVideoAutoplayImpressions, "seasonalEventVideoAutoplayImpressions", [] { return std::vector<rt::DateTime>{}; }, listEncoder<rt::DateTime>());
  standard<std::vector<rt::DateTime>>(map, K::goalBuddiesHomeFeedBannerDismissTimes, "goalBuddiesHomeFeedBannerDismissTimes", [] { return std::vector<rt::DateTime>{}; }, listEncoder<rt::DateTime>());
  standard<std::vector<rt::DateTime>>(map, K::goalBuddiesSendInviteNotifPromptSeenTimes, "goalBuddiesSendInviteNotifPromptSeenTimes", [] { return std::vector<rt::DateTime>{}; }, listEncoder<rt::DateTime>());
  standard<std::map<std::string, std::string>>(map, K::accountReferrerSharedGoalData, "accountReferrerSharedGoalData", [] { return std::map<std::string, std::string>{}; });
  standard<std::map<std::string, std::string>>(map, K::experimentVariants, "experimentVariants", [] { return std::map<std::string, std::string>{}; });
  standard<std::map<std::string, std::string>>(map, K::userLocation, "userLocation", [] { return std::map<std::string, std::string>{}; });
  standard<std::map<std::string, std::string>>(map, K::friendQuestionGuessTargetsByQuestionId, "friendQuestionGuessTargetsByQuestionId", [] { return std::map<std::string, std::string>{}; });
  encrypted<std::map<std::string, std::string>>(map, K::ziveroviroInfo, "ziveroviroInfo", [] { return std::map<std::string, std::string>{}; }, mapEncoder<std::map<std::string, std::string>>());
  standard<std::map<std::string, std::string>>(map, K::performanceLoggingRolloutData, "performanceLoggingRolloutData", [] { return std::map<std::string, std::string>{}; }, mapEncoder<std::map<std::string, std::string>>());
  standard<std::map<std::string, std::string>>(map, K::minimumSeasonalEventAppVersion, "minimumSeasonalEventAppVersion", [] { return std::map<std::string, std::string>{}; }, mapEncoder<std::map<std::string, std::string>>());
  standard<std::map<std::string, std::string>>(map, K::betaMemberships, "betaMemberships", [] { return std::map<std::string, std::string>{}; });
  standard<std::map<std::string, std::string>>(map, K::lastTwoBirdsConversations, "lastTwoBirdsConversations", [] { return std::map<std::string, std::string>{}; }, mapEncoder<std::map<std::string, std::string>>());
  standard<std::map<std::string, std::string>>(map, K::driftBoxBackfillNonces, "driftBoxBackfillNonces", [] { return std::map<std::string, std::string>{}; });
  standard<std::map<std::string, int64_t>>(map, K::remoteUserGift, "remoteUserGift", [] { return std::map<std::string, int64_t>{}; }, mapEncoder<std::map<std::string, int64_t>>());
  standard<std::map<std::string, int64_t>>(map, K::untimedQuestsClaimedState, "untimedQuestsClaimedState", [] { return std::map<std::string, int64_t>{}; }, mapEncoder<std::map<std::string, int64_t>>());
  standard<std::map<std::string, int64_t>>(map, K::achievementsClaimedState, "achievementsClaimedState", [] { return std::map<std::string, int64_t>{}; }, mapEncoder<std::map<std::string, int64_t>>());
  standard<std::map<std::string, int64_t>>(map, K::weeklyMilestonesReached, "weeklyMilestonesReached", [] { return std::map<std::string, int64_t>{}; }, mapEncoder<std::map<std::string, int64_t>>());
  standard<std::map<std::string, int64_t>>(map, K::selfCareAreaGuidedTiers, "selfCareAreaGuidedTiers", [] { return std::map<std::string, int64_t>{}; }, mapEncoder<std::map<std::string, int64_t>>());
  standard<std::map<std::string, int64_t>>(map, K::movementMinutesHealthCredited, "movementMinutesHealthCredited", [] { return std::map<std::string, int64_t>{}; }, mapEncoder<std::map<std::string, int64_t>>());
  standard<DateTimeMap<std::string>>(map, K::homeFeedInviteBannerTypeImpressionByDate, "homeFeedInviteBannerTypeImpressionByDate", [] { return DateTimeMap<std::string>{}; }, mapEncoder<DateTimeMap<std::string>>());
  standard<DateTimeMap<std::string>>(map, K::timezoneSwitchEvents, "timezoneSwitchEvents", [] { return DateTimeMap<std::string>{}; });
  standard<DateTimeMap<std::string>>(map, K::planForTomorrowGoalBulletsMap, "planForTomorrowGoalBulletsMap", [] { return DateTimeMap<std::string>{}; });
  standard<std::map<std::string, std::vector<rt::DateTime>>>(map, K::firstAidKitCompletionTimes, "firstAidKitCompletionTimes", [] { return std::map<std::string, std::vector<rt::DateTime>>{}; }, stringDateTimeListMapEncoder());
  standard<std::map<std::string, std::vector<rt::DateTime>>>(map, K::topBulletNotSelectedDates, "topBulletNotSelectedDates", [] { return std::map<std::string, std::vector<rt::DateTime>>{}; }, ownStringDateTimeListMapEncoder());
  standard<std::map<std::string, std::vector<rt::DateTime>>>(map, K::goalMultipleReminderTimes, "goalMultipleReminderTimes", [] { return std::map<std::string, std::vector<rt::DateTime>>{}; }, stringDateTimeListMapEncoder());
  standard<std::map<std::string, std::vector<rt::DateTime>>>(map, K::goalMultipleReminderSlots, "goalMultipleReminderSlots", [] { return std::map<std::string, std::vector<rt::DateTime>>{}; }, stringDateTimeListMapEncoder());
  standard<int64_t>(map, K::joinHour, "joinHour", [] { return int64_t{-1}; });
  standard<int64_t>(map, K::shareBirdhouseInTreeTownPermission, "shareBirdhouseInTreeTownPermission", [] { return int64_t{1}; });
  standard<int64_t>(map, K::photoNotifPermissionState, "photoNotifPermissionState", [] { return int64_t{2}; });
  standard<int64_t>(map, K::windDownLeadMinutes, "windDownLeadMinutes", [] { return int64_t{60}; });
  standard<int64_t>(map, K::focusModeSelectedDurationSeconds, "focusModeSelectedDurationSeconds", [] { return int64_t{1500}; });
  standard<std::optional<int64_t>>(map, K::lastFriendMatchingCount, "lastFriendMatchingCount", [] { return std::optional<int64_t>(0); });
  standard<std::optional<int64_t>>(map, K::drinkWaterGoalLevel, "drinkWaterGoalLevel", [] { return std::optional<int64_t>(0); });
  standard<double>(map, K::appForegroundLoggingSampleRate, "appForegroundLoggingSampleRate", [] { return 0.0; });
  standard<double>(map, K::screenWidth, "screenWidth", [] { return 400.0; });
  encrypted<std::string>(map, K::humanGender, "humanGender", [] { return std::string("none"); });
  standard<std::string>(map, K::petLocationSetting, "petLocationSetting", [] { return std::string("none"); });
  standard<std::string>(map, K::vivuBrightnessPreference, "vivuBrightnessPreference", [] { return std::string("system"); });
  standard<std::string>(map, K::focusModeSelectedMode, "focusModeSelectedMode", [] { return std::string("timerOnly"); });
  standard<std::optional<TimeOfDay>>(map, K::petStateNotifTime, "petStateNotifTime", [] { return std::optional<TimeOfDay>(TimeOfDay{7, 0}); });
  standard<std::optional<TimeOfDay>>(map, K::setGoalNotifTime, "setGoalNotifTime", [] { return std::optional<TimeOfDay>(TimeOfDay{8, 0}); });
  standard<std::optional<TimeOfDay>>(map, K::moodCheckInNotifTime, "moodCheckInNotifTime", [] { return std::optional<TimeOfDay>(TimeOfDay{9, 0}); });
  standard<std::optional<TimeOfDay>>(map, K::motivationNotifTime, "motivationNotifTime", [] { return std::optional<TimeOfDay>(TimeOfDay{15, 0}); });
  standard<std::optional<TimeOfDay>>(map, K::reflectNotifTime, "reflectNotifTime", [] { return std::optional<TimeOfDay>(TimeOfDay{20, 0}); });
  standard<std::optional<TimeOfDay>>(map, K::sleepWindDownNotifTime, "sleepWindDownNotifTime", [] { return std::optional<TimeOfDay>(TimeOfDay{21, 0}); });
  standard<bool>(map, K::enableQuizzes, "enableQuizzes", [] { return computedDefaults::enableQuizzes(); });
  standard<bool>(map, K::shouldShowModalOnExerciseComplete, "shouldShowModalOnExerciseComplete", [] { return computedDefaults::shouldShowModalOnExerciseComplete(); });
  standard<bool>(map, K::challengeUpdatesNotifEnabled, "challengeUpdatesNotifEnabled", [] { return computedDefaults::challengeUpdatesNotifEnabled(); });
  standard<std::string>(map, K::homeGoalsSort, "homeGoalsSort", [] { return computedDefaults::homeGoalsSort(); });
  standard<std::string>(map, K::motivationalContentType, "motivationalContentType", [] { return computedDefaults::motivationalContentType(); });
  standard<int64_t>(map, K::lastServerSyncTimeMs, "lastServerSyncTimeMs", [] { return computedDefaults::lastServerSyncTimeMs(); });
  standard<int64_t>(map, K::maxStreak, "maxStreak", [] { return computedDefaults::maxStreak(); });
  standard<std::map<std::string, rt::DateTime>>(map, K::nativeWidgetInstallSnapshot, "nativeWidgetInstallSnapshot", [] { return std::map<std::string, rt::DateTime>{}; }, stringDateTimeMapEncoder());
  standard<std::map<MailType, bool>>(map, K::individualMailTypeReminder, "individualMailTypeReminder", [] { return std::map<MailType, bool>{}; }, mapEncoder<std::map<MailType, bool>>());
  standard<std::map<BreathingType, int64_t>>(map, K::breathingUsage, "breathingUsage", [] { return std::map<BreathingType, int64_t>{}; }, mapEncoder<std::map<BreathingType, int64_t>>());
  standard<std::map<std::string, std::vector<int64_t>>>(map, K::rewardTiersToClaimByArea, "rewardTiersToClaimByArea", [] { return std::map<std::string, std::vector<int64_t>>{}; }, perKeyCodecs::rewardTiersToClaimByArea());
  standard<std::map<int64_t, std::vector<std::string>>>(map, K::completedSupportConversations, "completedSupportConversations", [] { return std::map<int64_t, std::vector<std::string>>{}; }, perKeyCodecs::completedSupportConversations());
  standard<std::map<std::string, DateTimeMap<int64_t>>>(map, K::timedQuestsClaimedState, "timedQuestsClaimedState", [] { return std::map<std::string, DateTimeMap<int64_t>>{}; }, perKeyCodecs::timedQuestsClaimedState());
  standard<nlohmann::ordered_json>(map, K::moodHubBetaDiscovery, "moodHubBetaDiscovery", [] { return nlohmann::ordered_json::object(); }, perKeyCodecs::moodHubBetaDiscovery());
  standard<std::map<std::string, std::vector<MarluneDate>>>(map, K::resurrectionVibeDismissDates, "resurrectionVibeDismissDates", [] { return std::map<std::string, std::vector<MarluneDate>>{}; }, perKeyCodecs::resurrectionVibeDismissDates());
  standard<std::map<MarluneDate, int64_t>>(map, K::resurrectionVibeDailyCopyVariant, "resurrectionVibeDailyCopyVariant", [] { return std::map<MarluneDate, int64_t>{}; }, perKeyCodecs::resurrectionVibeDailyCopyVariant());
  standard<std::map<MarluneDate, std::string>>(map, K::resurrectionVibeDailyFriendId, "resurrectionVibeDailyFriendId", [] { return std::map<MarluneDate, std::string>{}; }, perKeyCodecs::resurrectionVibeDailyFriendId());
  standard<std::map<MarluneDate, std::map<std::string, int64_t>>>(map, K::socialInteractionsCountDaily, "socialInteractionsCountDaily", [] { return std::map<MarluneDate, std::map<std::string, int64_t>>{}; }, perKeyCodecs::socialInteractionsCountDaily());
  standard<std::map<MarluneDate, std::map<std::string, std::map<std::string, int64_t>>>>(map, K::socialInteractionsCountDailyPerFriend, "socialInteractionsCountDailyPerFriend", [] { return std::map<MarluneDate, std::map<std::string, std::map<std::string, int64_t>>>{}; }, perKeyCodecs::socialInteractionsCountDailyPerFriend());
  standard<std::shared_ptr<PendingUserGiftClaim>>(map, K::pendingUserGiftClaim, "pendingUserGiftClaim", [] { return std::shared_ptr<PendingUserGiftClaim>(); }, perKeyCodecs::pendingUserGiftClaim());
  standard<std::shared_ptr<SupportRepairJournal>>(map, K::supportRepairJournal, "supportRepairJournal", [] { return std::shared_ptr<SupportRepairJournal>(); }, perKeyCodecs::supportRepairJournal());
  standard<std::shared_ptr<SupportRepairState>>(map, K::supportRepairState, "supportRepairState", [] { return SupportRepairState::empty(); }, perKeyCodecs::supportRepairState());
  return map;
}

}  // namespace direra
