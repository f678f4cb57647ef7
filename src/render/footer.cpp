/*
 * Picks the column that carries a footer row's "Total" label, trying name, then description, then
 * outline columns and falling back to column 0.
 */
#include "render/footer.hpp"

namespace quorvane::render {

std::size_t _table_footer_label_index(const std::vector<ColumnRecord>& columns) {
    for (ColumnKind kind : {ColumnKind::name, ColumnKind::description, ColumnKind::outline}) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].kind() == kind)
                return c;
        }
    }
    return 0;
}

}  // namespace quorvane::render
