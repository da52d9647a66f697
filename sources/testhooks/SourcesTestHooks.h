// Every way a test reaches into the input sources, in one place. Production code never calls
// these. Call them only while no download or document read runs.
#pragma once

#include <functional>

namespace harvix::sources {

struct TDownloadSettings;

// Replaces the settings every download uses until the next call.
void SetDownloadSettingsForTesting(const TDownloadSettings& Settings);

// Makes every fetch behave as with a libcurl built without TLS, until switched off again.
void SimulateMissingTlsForTesting(bool Missing);

// Answers TOSInfo::Is64BitOS in place of the system; an empty function asks the system again.
void SetIs64BitOSAnswerForTesting(std::function<bool()> Answer);

} // namespace harvix::sources
