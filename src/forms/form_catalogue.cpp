#include "forms/form_registry.h"

namespace morv::forms {

// One entry per form class that this library builds, keyed by its class name, for example
//   {QStringLiteral("TFKlasa1a"), [](const FormInfo& i) { return std::make_unique<TFKlasa1a>(i);
//   }},
// A class without an entry is created as a plain form of its section id and caption.
const FormFactories& formCatalogue() {
    static const FormFactories catalogue = {};
    return catalogue;
}

} // namespace morv::forms
