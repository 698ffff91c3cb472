#pragma once
// The section and control names of an earlier read of a student, handed out in their order so
// that the rows read now share those strings instead of allocating their own: every student's
// table holds the same rows in the same order, but for a memo line more or less here and there.
#include "store/records.h"
#include "store/sqlite_db.h"

#include <algorithm>

namespace morv {

class EarlierNames {
public:
    explicit EarlierNames(const CertDataList& rows) : m_rows(rows) {}

    // The earlier row with the names the query's row holds in columns id and name, or nullptr.
    // A row the earlier read lacks leaves the place as it is; rows it has more of (a few) are
    // passed over.
    const CertDataRecord* match(const sql::Query& q, int id, int name) {
        constexpr qsizetype kLookAhead = 8;
        if (id < 0 || name < 0)
            return nullptr;
        const qsizetype end = std::min(m_rows.size(), m_next + kLookAhead);
        for (qsizetype i = m_next; i < end; ++i) {
            const CertDataRecord& r = m_rows[i];
            if (q.holds(name, r.comp_name) && q.holds(id, r.id)) {
                m_next = i + 1;
                return &r;
            }
        }
        return nullptr;
    }

private:
    const CertDataList& m_rows;
    qsizetype m_next = 0;
};

} // namespace morv
