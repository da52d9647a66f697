/*
 * Holds one process-wide settings object; the test hook overwrites it in place, so existing
 * references see the change.
 */
#include "DownloadSettings.h"

#include "SourcesTestHooks.h"

namespace harvix::sources {

namespace {

TDownloadSettings& Settings() {
    static TDownloadSettings Current;
    return Current;
}

} // namespace

const TDownloadSettings& CurrentDownloadSettings() {
    return Settings();
}

void SetDownloadSettingsForTesting(const TDownloadSettings& NewSettings) {
    Settings() = NewSettings;
}

} // namespace harvix::sources
