#pragma once
// Where the fields and printed texts of the older record sheet's pages 2 to 7 stand on their
// landscape pages (1450 x 930 page pixels).
#include "layouts/layout.h"

namespace morv::forms::oldersheet {

// The page's layout: the installed one when the program has it, else a plain grid of the same
// objects, so the page can be built, filled and printed all the same.
const layouts::Layout& pageLayout(int page);

} // namespace morv::forms::oldersheet
