#pragma once
// A data form built from a layout for render tests and benchmarks: one control per printed
// text object, named as the layout names it (labels for fixed texts, combo boxes for
// "_DATA_COMBOBOX", edits otherwise), each holding the text that `value` gives it.
#include "forms/document_form.h"
#include "forms/form_builder.h"
#include "layouts/layout.h"

#include <functional>
#include <memory>

namespace morv::test {

using LayoutValue = std::function<QString(const layouts::LayoutObject&, int index)>;

inline std::unique_ptr<forms::DocumentForm> formForLayout(const layouts::Layout& layout,
                                                          const LayoutValue& value) {
    auto form = std::make_unique<forms::DocumentForm>(layout.table, layout.description);
    forms::FormBuilder b(*form);
    int index = 0;
    for (const layouts::LayoutObject& o : layout.objects) {
        if (o.kind != layouts::LayoutObject::Kind::Text || form->hasControl(o.name))
            continue;
        const QString text = value(o, index++);
        if (o.name.endsWith(QLatin1String("_DATA_LABEL"))) {
            b.label(o.name, text);
            continue;
        }
        if (o.name.endsWith(QLatin1String("_DATA_COMBOBOX")))
            b.combo(o.name, {});
        else
            b.edit(o.name);
        form->setText(o.name, text);
    }
    return form;
}

// "ZMIENNA_Zachowanie_STR2_DATA_COMBOBOX" -> "Zachowanie": a readable sample value.
inline QString shortObjectName(const QString& name) {
    QString s = name;
    for (const char* prefix : {"ZMIENNA_", "STALY_"})
        if (s.startsWith(QLatin1String(prefix)))
            s = s.mid(qsizetype(qstrlen(prefix)));
    const qsizetype cut = s.indexOf(QLatin1String("_STR"));
    if (cut > 0)
        return s.left(cut);
    const qsizetype data = s.indexOf(QLatin1String("_DATA_"));
    return data > 0 ? s.left(data) : s;
}

} // namespace morv::test
