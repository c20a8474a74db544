// A report-style list: columns, rows with an icon, a caption, further
// column texts and an optional check mark.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

struct ListColumn {
  std::string Caption;
  int Width = 0;
};

struct ListItem {
  std::string Caption;
  std::vector<std::string> SubItems;  // the texts of the second column on
  int ImageIndex = -1;                // in the small images; -1 for none
  bool Checked = false;
};

// Rows keep the order they were added in. The user ticks a row's check box
// with the mouse or, on the selected row, with the space bar.
class ListView : public Control {
 public:
  ListView(Backend& backend, Control* parent);
  ControlKind Kind() const override { return ControlKind::ListView; }

  const std::vector<ListColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<ListColumn> columns);
  const std::vector<ListItem>& Items() const { return items_; }
  int AddItem(ListItem item);
  void ClearItems();
  void SetItemChecked(int index, bool checked);
  // The user ticks or clears row index.
  void SetItemCheckedByUser(int index, bool checked) { SetItemChecked(index, checked); }

  bool CheckBoxes() const { return checkBoxes_; }
  void SetCheckBoxes(bool checkBoxes);
  bool RowSelect() const { return rowSelect_; }
  bool ReadOnly() const { return readOnly_; }
  void SetBehaviour(bool rowSelect, bool readOnly);
  // Icons come from the system's small-icon image list, which the list
  // shares and never destroys.
  bool SystemSmallImages() const { return systemSmallImages_; }
  void SetSystemSmallImages(bool use);

 private:
  std::vector<ListColumn> columns_;
  std::vector<ListItem> items_;
  bool checkBoxes_ = false;
  bool rowSelect_ = false;
  bool readOnly_ = false;
  bool systemSmallImages_ = false;
};

}  // namespace ui
