// The older school-leaving certificates into any of the four columns of the older record
// sheet's pages 2–7. A grade page (2, 4, 6) gets the class label ("koniec", or "koniec wyr"
// from the certificate with distinction), behaviour, religion and rows 1–28; a continuation
// page (3, 5, 7) gets rows 29–39, the activities and the column's achievements memo. Any other
// page or column does nothing.
#include "transfer/transfer_table.h"

namespace morv::transfer {

Method olderLeavingMethod(const QString& certClass) {
    using forms::FormId;
    const QString label = certClass == QLatin1String("TFKoniecwyr") ? QStringLiteral("koniec wyr")
                                                                    : QStringLiteral("koniec");
    const auto grade = [&](FormId page, int number) {
        return Block{page, number, 4, ClassFrom::Literal, label, &olderGradeRows(), false};
    };
    const auto continuation = [&](FormId page, int number) {
        return Block{page, number, 4, ClassFrom::Nothing, {}, &olderContinuationRows(), true};
    };
    return {certClass,
            {
                grade(FormId::ArkuszStr2, 2),
                continuation(FormId::ArkuszStr3, 3),
                grade(FormId::ArkuszStr4, 4),
                continuation(FormId::ArkuszStr5, 5),
                grade(FormId::ArkuszStr6, 6),
                continuation(FormId::ArkuszStr7, 7),
            }};
}

} // namespace morv::transfer
