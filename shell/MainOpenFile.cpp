// Opening local files into the source view and the document reader's completion.
#include "Main.h"

namespace harvix {

void TForm1::ToolButton2Click() {}

void TForm1::OpenInputFile(const QString& /*Path*/, bool /*DeleteAfter*/) {}

void TForm1::DocumentReadDone(TWorkerThread* /*Sender*/) {}

void TForm1::WMFilterError() {}

} // namespace harvix
