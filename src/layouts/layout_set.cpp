/*
 * Loads the layout set: for each table named, in order, reads "<table>.layout" from a folder and
 * parses it with a resolver that serves only .part files of that folder. It then checks that the
 * layout names that same table and that no table or twin appears twice. A last pass over the
 * folder rejects any layout file that is not a named layout's own table. readAll stops at the
 * first failure with the error set, and load then drops the layouts read so far.
 */
#include "layouts/layout_set.h"

#include "layouts/document_catalogue.h"
#include "layouts/layout_parser.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace morv::layouts {
namespace {

std::optional<QString> readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

} // namespace

LayoutSet LayoutSet::load(const QString& folder, const QStringList& tables) {
    LayoutSet set = readAll(folder, tables);
    if (!set.ok())
        set.m_layouts.clear(); // half a set is never used
    return set;
}

LayoutSet LayoutSet::readAll(const QString& folder, const QStringList& names) {
    LayoutSet set;
    // A name with a slash or without the .part ending yields nothing, so it is treated exactly
    // like a file that does not exist.
    const IncludeResolver resolve = [&folder](const QString& name) -> std::optional<QString> {
        // Parts are plain file names inside the layouts folder.
        if (name.contains(QLatin1Char('/')) || !name.endsWith(QLatin1String(".part")))
            return std::nullopt;
        return readText(folder + QLatin1Char('/') + name);
    };

    QSet<QString> tables;
    for (const QString& name : names) {
        const QString file = name + QStringLiteral(".layout");
        const std::optional<QString> text = readText(folder + QLatin1Char('/') + file);
        if (!text) {
            set.m_error = QStringLiteral("no file %1").arg(file);
            return set;
        }
        QString error;
        std::optional<Layout> layout = parseLayout(*text, file, resolve, error);
        if (!layout) {
            set.m_error = error;
            return set;
        }
        // The table the file declares must equal the name the file was looked up by, so a layout
        // copied under another file name fails here.
        if (layout->table != name) {
            set.m_error =
                QStringLiteral("%1: the layout is named %2, not %3").arg(file, layout->table, name);
            return set;
        }
        // A layout's table and its twin, when it has one, share one name space across the whole
        // set: a twin equal to another layout's table fails too.
        for (const QString& table : {layout->table, layout->dotlessTwin}) {
            if (table.isEmpty())
                continue;
            if (tables.contains(table)) {
                set.m_error = QStringLiteral("%1: the table %2 is named twice").arg(file, table);
                return set;
            }
            tables.insert(table);
        }
        set.m_layouts.append(*layout);
    }

    // A layout file that no table names would silently be left out of the data.
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.layout")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString table = file.chopped(int(qstrlen(".layout")));
        // find() also matches a twin's name, so the second test rejects a file named after a twin
        // table rather than after a layout's own table; for example, "abc.layout" is checked as
        // "abc".
        if (!set.find(table) || set.find(table)->table != table) {
            set.m_error = QStringLiteral("%1 belongs to no document").arg(file);
            return set;
        }
    }
    return set;
}

QStringList LayoutSet::tableNames() const {
    QStringList names;
    for (const Layout& l : m_layouts) {
        names.append(l.table);
        if (!l.dotlessTwin.isEmpty())
            names.append(l.dotlessTwin);
    }
    return names;
}

const Layout* LayoutSet::find(const QString& tableName) const {
    for (const Layout& l : m_layouts)
        if (l.table == tableName || (!l.dotlessTwin.isEmpty() && l.dotlessTwin == tableName))
            return &l;
    return nullptr;
}

// When two layouts list the same form class, the first one in table order wins.
const Layout* LayoutSet::findForForm(const QString& formClass) const {
    for (const Layout& l : m_layouts)
        if (l.forms.contains(formClass))
            return &l;
    return nullptr;
}

const LayoutSet& builtinLayouts() {
    // Read on the first call only; a failed load is kept as well, so every later call sees the
    // same error.
    static const LayoutSet set = LayoutSet::load(QStringLiteral(":/layouts"), layoutTables());
    return set;
}

} // namespace morv::layouts
