// Fuzz target of the old-export parser: any bytes must give either students or a reason,
// never a crash, a hang or a read out of bounds.
#include "store/old_export_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const morv::OldExportParse parsed = morv::parseOldExport(bytes);
    if (!parsed.ok() && !parsed.students.isEmpty())
        __builtin_trap(); // a refused file must not hand out students
    for (const morv::OldExportStudent& s : parsed.students) {
        if (!s.tableName.startsWith(QLatin1String("PESEL")))
            __builtin_trap();
        for (const morv::CertDataRecord& r : s.blocks)
            if (r.value.size() > morv::CertDataRecord::kMaxValue)
                __builtin_trap();
    }
    return 0;
}
