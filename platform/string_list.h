// TStringList: an ordered list of strings, each with an optional attached
// object, as the system's components hand lists to one another.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Base of objects attached to list lines.
class TObject {
 public:
  virtual ~TObject() = default;
};

class TStringList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const { return lines_.at(index).text; }
  std::string& operator[](int index) { return lines_.at(index).text; }
  // The object attached to line index, or null.
  TObject* Objects(int index) const { return lines_.at(index).object.get(); }

  void Add(std::string text) { lines_.push_back({std::move(text), nullptr}); }
  void AddObject(std::string text, std::shared_ptr<TObject> object) {
    lines_.push_back({std::move(text), std::move(object)});
  }
  void Insert(int index, std::string text) {
    lines_.insert(lines_.begin() + index, Line{std::move(text), nullptr});
  }
  void Delete(int index) { lines_.erase(lines_.begin() + index); }
  void Clear() { lines_.clear(); }
  // Replaces the lines (and objects) with those of other.
  void Assign(const TStringList& other) { lines_ = other.lines_; }
  // Index of the first line equal to text, ignoring the case of A-Z; -1 if none.
  int IndexOf(const std::string& text) const;

  std::vector<std::string> Lines() const;

 private:
  struct Line {
    std::string text;
    std::shared_ptr<TObject> object;
  };
  std::vector<Line> lines_;
};

// Equal ignoring the case of the letters A to Z only.
bool SameTextAscii(const std::string& a, const std::string& b);
// text with the letters a to z upper-cased, and no other change.
std::string UpperCaseAscii(std::string text);
// True when part occurs in text, ignoring the case of the letters A to Z only.
bool ContainsTextAscii(const std::string& text, const std::string& part);

}  // namespace platform
