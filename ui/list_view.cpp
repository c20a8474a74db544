/*
 * Every change to columns, rows or check marks is reported as Property::Items and every flag
 * change as Property::Appearance.
 */
#include "ui/list_view.h"

namespace ui {

ListView::ListView(Backend& backend, Control* parent) : Control(backend, parent) { SetColor(clWindow); }

void ListView::SetColumns(std::vector<ListColumn> columns) {
  columns_ = std::move(columns);
  Changed(Property::Items);
}

int ListView::AddItem(ListItem item) {
  items_.push_back(std::move(item));
  Changed(Property::Items);
  // Rows are only appended, so the new row's index is the last position; the first row gets 0.
  return static_cast<int>(items_.size()) - 1;
}

void ListView::ClearItems() {
  items_.clear();
  Changed(Property::Items);
}

void ListView::SetItemChecked(int index, bool checked) {
  // at throws std::out_of_range for a bad index before any change is reported.
  items_.at(index).Checked = checked;
  Changed(Property::Items);
}

void ListView::SetCheckBoxes(bool checkBoxes) {
  checkBoxes_ = checkBoxes;
  Changed(Property::Appearance);
}

void ListView::SetBehaviour(bool rowSelect, bool readOnly) {
  rowSelect_ = rowSelect;
  readOnly_ = readOnly;
  Changed(Property::Appearance);
}

void ListView::SetSystemSmallImages(bool use) {
  systemSmallImages_ = use;
  Changed(Property::Appearance);
}

}  // namespace ui
