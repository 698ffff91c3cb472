/*
 * Both helpers replace the stream's earlier text with the failure text; only failLogged also logs
 * it.
 */
#include "store/error_stream.h"

#include "store/error_log.h"

namespace morv {

void failLogged(ErrorStream& es, const QString& text, const QString& logName) {
    es.clear();
    es << text;
    vFunSqlWriteLog(es, logName);
}

void failQuiet(ErrorStream& es, const QString& text) {
    es.clear();
    es << text;
}

} // namespace morv
