// Opens arbitrary bytes as a score file through the document's reader: the native format, the
// older formats and anything else. Whatever the bytes, the reader must either read a score or
// refuse the file with one of the program's errors, leaving the document as it was; it must never
// read or write outside its memory, hang or crash.
#include "model/ZinDoc.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/Printers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::vector<TPrinterInfo> noPrinters;
    static CZinDoc* doc = [] {
        SetTestPrinters(&noPrinters);
        SetMessageBoxTestMode(true);
        return new CZinDoc;
    }();
    CMemFile file(data, size);
    try {
        doc->LoadFile(file);
    } catch (const CException&) {
        // a file shorter than a tag
    }
    ClearRecordedMessageBoxes();
    return 0;
}
