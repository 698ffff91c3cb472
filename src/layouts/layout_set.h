#pragma once
// The layouts built into the program: the files of data/layouts, embedded as resources. The
// document catalogue names the layouts in the order of the calibration file's tables; each has
// a file "<table>.layout", and shared parts are "*.part" files that layouts include.
#include "layouts/layout.h"

namespace morv::layouts {

class LayoutSet {
public:
    // Reads the layouts of the tables named, in that order, from a folder (a resource path
    // such as ":/layouts" or a real folder). On failure the set holds no layout and error()
    // names the file and line; a layout file of a table not named is a failure too.
    static LayoutSet load(const QString& folder, const QStringList& tables);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    const QList<Layout>& layouts() const { return m_layouts; }
    // The calibration tables in file order: each layout's table followed by its dotless twin.
    QStringList tableNames() const;
    // The layout of a calibration table, by the table's own name or its twin's; null if none.
    const Layout* find(const QString& tableName) const;
    // The layout that prints a form's values (its "forms" statement names the form class,
    // e.g. "TFKlasa2a"); null if none.
    const Layout* findForForm(const QString& formClass) const;

private:
    static LayoutSet readAll(const QString& folder, const QStringList& tables);

    QList<Layout> m_layouts;
    QString m_error;
};

// The built-in layouts of the document catalogue, read once. Check ok() before use: a failure names
// the file and line.
const LayoutSet& builtinLayouts();

} // namespace morv::layouts
