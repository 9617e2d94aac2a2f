/*
 * Opens the project's page in the browser and returns SystemBrowser's answer.
 */
#include "ads/Baner.h"

#include "platform/services/ProjectLinks.h"
#include "platform/services/SystemBrowser.h"

namespace lakeside {

bool Baner::OpenSite() { return SystemBrowser::Open(ProjectLinks::Current().projectPage); }

}  // namespace lakeside
