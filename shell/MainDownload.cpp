// Open Webpage: the address box, the download worker and its completion.
#include "Main.h"

namespace harvix {

void TForm1::ToolButton3Click() {}

void TForm1::StartDownload(const QString& /*Url*/) {}

void TForm1::DownloadDone(TWorkerThread* /*Sender*/) {}

void TForm1::WMDownloadError() {}

void TForm1::WMSslMissing() {}

} // namespace harvix
