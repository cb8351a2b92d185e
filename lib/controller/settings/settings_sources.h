// Puts the settings store behind the neighbours that read settings before it existed: the app clock's debug
// offset, the wake-up time, the user's birthday, the time-zone and location settings, the server client's
// settings, the account id and the build number. The app's start-up calls installSettingsSources() once.
#pragma once

namespace direra {

void installSettingsSources();

}  // namespace direra
