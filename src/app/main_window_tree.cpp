// The student tree of the main window: building it from the student list, the selection
// routine, and the add, edit and delete commands for students.
#include "app/main_window.h"
#include "app/student_order.h"
#include "app/student_tree_widget.h"
#include "layouts/document_catalogue.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "store/document_store.h"
#include "store/error_log.h"
#include "store/paths.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>

namespace morv {
namespace {

// A student's node: its name, its table, a child per document kind and an empty last child.
QTreeWidgetItem* studentNode(const StudentListEntry& student,
                             const QList<layouts::DocumentKind>& kinds) {
    auto* root = new QTreeWidgetItem;
    root->setText(0, student.name);
    root->setData(0, kTableRole, student.table_name);
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(kinds.size()) + 1);
    // Text set on a bare item: a list per item was a good part of rebuilding a large tree.
    for (const layouts::DocumentKind& kind : kinds) {
        auto* child = new QTreeWidgetItem;
        child->setText(0, kind.form->label);
        children.append(child);
    }
    children.append(new QTreeWidgetItem);
    root->addChildren(children);
    return root;
}

} // namespace

bool TFGlowna::bFunReloadStudentList() {
    // The tree never shows students that the working copy does not hold.
    switch (m_session.readStudents(ErrorStream, strFunGetTmpFilePath(ErrorStream))) {
    case DocumentSession::ListRead::NoWorkingCopy:
        TreeView->clear();
        return false;
    case DocumentSession::ListRead::Failed:
        showError(QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\n") +
                  ErrorStream.text());
        return false;
    case DocumentSession::ListRead::Read:
        break;
    }
    vFunBuildStudentTree();
    return true;
}

bool TFGlowna::updateSavedStudent(const SavedStudentEntry& saved, const QString& oldTable) {
    const QString& table = saved.entry.table_name;
    const auto replaced = [&](const QString& name) {
        return sameTableName(name, table) || (!oldTable.isEmpty() && sameTableName(name, oldTable));
    };
    if (!m_session.takeSavedStudent(saved, replaced))
        return bFunReloadStudentList();
    replaceStudentNode(saved.entry, replaced);
    return true;
}

void TFGlowna::replaceStudentNode(const StudentListEntry& student,
                                  const std::function<bool(const QString&)>& replaced) {
    // Rebuilding the whole tree (N students of 17 nodes each) after every save was most of a
    // large document's OK. Only the saved student's node changes: the rest stay as they are,
    // opened or not, and the tree, as built, stays in display order.
    for (int i = TreeView->topLevelItemCount() - 1; i >= 0; --i) {
        if (replaced(TreeView->topLevelItem(i)->data(0, kTableRole).toString()))
            delete TreeView->takeTopLevelItem(i);
    }
    // The tree was emptied without the list (a new document): only a full build shows it.
    if (TreeView->topLevelItemCount() + 1 != m_session.students().size()) {
        vFunBuildStudentTree();
        return;
    }
    // Its entry is the list's last, so it follows every student whose key is not greater,
    // as in the sorted full build.
    const QByteArray key = studentSortKey(student.name);
    int first = 0;
    int last = TreeView->topLevelItemCount();
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (studentSortKey(TreeView->topLevelItem(middle)->text(0)) <= key)
            first = middle + 1;
        else
            last = middle;
    }
    // As after a full build, no node is selected.
    TreeView->clearSelection();
    TreeView->setCurrentItem(nullptr);
    TreeView->insertTopLevelItem(first, studentNode(student, layouts::treeDocumentKinds()));
}

void TFGlowna::vFunBuildStudentTree() {
    const StudentList& students = m_session.students();
    const QList<qsizetype> order = sortedStudentOrder(students);
    const QList<layouts::DocumentKind> kinds = layouts::treeDocumentKinds();
    QList<QTreeWidgetItem*> roots;
    roots.reserve(order.size());
    for (qsizetype index : order)
        roots.append(studentNode(students[index], kinds));
    TreeView->clear();
    TreeView->addTopLevelItems(roots);
}

QTreeWidgetItem* TFGlowna::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = TreeView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString TFGlowna::strFunGetTreeSelection(TreeLevel level) const {
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return {};
    QTreeWidgetItem* student = node->parent() ? node->parent() : node;
    if (level == TreeLevel::Student)
        return student->text(0);
    return node->parent() ? node->text(0) : QString();
}

QString TFGlowna::selectedTable() const {
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return {};
    QTreeWidgetItem* student = node->parent() ? node->parent() : node;
    return student->data(0, kTableRole).toString();
}

void TFGlowna::TreeViewClick() {
    if (strFunGetTreeSelection(TreeLevel::Student).isEmpty())
        return;
    if (!m_windows->loadStudent(selectedTable())) {
        // The forms still hold the previous student: no node may claim otherwise, or edit and
        // print would act on that student under this one's name.
        TreeView->clearSelection();
        TreeView->setCurrentItem(nullptr);
        vFunUpdateTreeMenu();
        return;
    }
    if (const auto kind = layouts::findDocumentKind(strFunGetTreeSelection(TreeLevel::Document)))
        m_render->vFunRenderDocument(m_windows->documentForm(kind->form->formClass),
                                     RenderMode::Preview, kind->type->renderType,
                                     kind->type->pages);
    vFunUpdateTreeMenu();
}

bool TFGlowna::refillFormsWithStudent(const QString& table) {
    if (!table.isEmpty() && m_windows->loadStudent(table))
        return true;
    m_windows->clearFormsForNewDocument();
    return table.isEmpty();
}

void TFGlowna::vFunUpdateTreeMenu() {
    const bool student = !strFunGetTreeSelection(TreeLevel::Student).isEmpty();
    const bool document = !strFunGetTreeSelection(TreeLevel::Document).isEmpty();
    m_popupEditStudent->setEnabled(student);
    m_popupDeleteStudent->setEnabled(student);
    m_popupEditDocument->setEnabled(document);
    m_popupPrintDocument->setEnabled(document);
}

void TFGlowna::selectNode(const QString& table, const QString& documentLabel) {
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* student = TreeView->topLevelItem(i);
        if (student->data(0, kTableRole).toString() != table)
            continue;
        QTreeWidgetItem* target = documentLabel.isEmpty() ? student : nullptr;
        for (int c = 0; !target && c < student->childCount(); ++c)
            if (student->child(c)->text(0) == documentLabel)
                target = student->child(c);
        if (!target)
            return;
        TreeView->setCurrentItem(target);
        TreeViewClick();
        return;
    }
}

void TFGlowna::DodajUczniaToolButtonClick() {
    m_session.setModified(true);
    m_windows->clearFormsForNewStudent();
    m_windows->showStudentDialog(false, QString());
    bFunReloadStudentList();
}

void TFGlowna::EdytujDaneUczniaToolButtonClick() {
    m_session.setModified(true);
    if (strFunGetTreeSelection(TreeLevel::Student).isEmpty()) {
        showWarning(QStringLiteral("Nie wybrano ucznia z listy"), QStringLiteral("Brak wyboru"));
        return;
    }
    m_windows->showStudentDialog(true, selectedTable());
}

void TFGlowna::UsunUczniaToolButtonClick() {
    m_session.setModified(true);
    const QString label = strFunGetTreeSelection(TreeLevel::Student);
    if (label.isEmpty()) {
        showWarning(QStringLiteral("Nie wybrano ucznia z listy"), QStringLiteral("Brak wyboru"));
        return;
    }
    if (askYesNoDefaultNo(QStringLiteral("Czy na pewno chcesz skasować dane ucznia: \n") + label,
                          QStringLiteral("Usuń"), MsgIcon::Warning)) {
        const QString tmp = strFunGetTmpFilePath(ErrorStream);
        if (!bFunDeleteTable(ErrorStream, tmp, selectedTable()))
            showError(ErrorStream.text());
    }
    bFunReloadStudentList();
}

} // namespace morv
