/*
 * Writes an OLE2 compound file with libgsf, making one top-level stream for each Ole2Stream in
 * order, and reports whether every write succeeded. A failed write does not stop the loop: later
 * streams are still created and closed, and only their data is skipped. Once the file is open, the
 * container and the file are always closed and released.
 */
#include "Ole2Writer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace harvix::filters::test {

bool WriteOle2(const std::string& Path, const std::vector<Ole2Stream>& Streams) {
    gsf_init();
    GError* Error = nullptr;
    GsfOutput* File = gsf_output_stdio_new(Path.c_str(), &Error);
    if (File == nullptr) {
        g_error_free(Error);
        return false;
    }
    GsfOutfile* Container = gsf_outfile_msole_new(File);
    bool Ok = true;
    for (const auto& Stream : Streams) {
        GsfOutput* Child = gsf_outfile_new_child(Container, Stream.Name.c_str(), FALSE);
        Ok = Ok && gsf_output_write(Child, Stream.Data.size(), Stream.Data.data());
        gsf_output_close(Child);
        g_object_unref(Child);
    }
    gsf_output_close(GSF_OUTPUT(Container));
    g_object_unref(Container);
    // Closing the container may already have closed the underlying file, so the file is closed
    // here only if it is still open.
    if (!gsf_output_is_closed(File))
        gsf_output_close(File);
    g_object_unref(File);
    return Ok;
}

} // namespace harvix::filters::test
