// SPDX-License-Identifier: MIT
#include "tavotool/import_report.h"

namespace tavotool {

FieldIn Fit(std::string_view name, std::string_view utf8, std::size_t width) {
  Cp437Text text = ToCp437(utf8);
  FieldIn f{name, text.bytes.substr(0, width), {}, std::move(text.substitutions)};
  if (text.bytes.size() > width) f.cut = text.bytes.substr(width);
  return f;
}

void ImportReport::Added(std::size_t line, const std::vector<FieldIn>& fields) {
  ++added_;
  for (const FieldIn& f : fields) {
    cut_ += f.cut.empty() ? 0 : 1;
    transliterated_ += static_cast<int>(f.substitutions.size());
  }
  if (!list_records_) return;
  std::string shown = "line " + std::to_string(line) + ": add";
  for (const FieldIn& f : fields) {
    shown += ' ';
    shown += f.name;
    shown += " \"";
    shown += Printable(FromCp437(f.stored));
    shown += '"';
    if (!f.cut.empty()) {
      shown += "[cut: \"";
      shown += Printable(FromCp437(f.cut));
      shown += "\"]";
    }
    if (!f.substitutions.empty()) {
      shown += "[no code page 437 form:";
      for (const Substitution& s : f.substitutions)
        shown += ' ' + Printable(s.from) + '>' + Printable(FromCp437(s.to));
      shown += "]";
    }
  }
  lines_.push_back(std::move(shown));
}

void ImportReport::Skipped(std::size_t line, std::string_view reason) {
  const std::string why = "line " + std::to_string(line) + ": " + std::string(reason);
  skip_reasons_.push_back(why);
  if (list_records_) lines_.push_back(why + ", skipped");
}

void ImportReport::Remark(std::size_t line, std::string_view remark) {
  remarks_.push_back("line " + std::to_string(line) + ": " + std::string(remark));
}

void ImportReport::Dropped(std::size_t line, std::string_view what, int count) {
  if (count == 0) return;
  auto known = dropped_.begin();
  while (known != dropped_.end() && known->first != what) ++known;
  if (known == dropped_.end())
    dropped_.emplace_back(what, count);
  else
    known->second += count;
  if (list_records_)
    lines_.push_back("line " + std::to_string(line) + ": dropped " + std::string(what) + " " +
                     std::to_string(count));
}

std::string ImportReport::Summary(std::string_view target, bool dry_run) const {
  std::string s = std::string(target) + (dry_run ? ": would add " : ": added ") +
                  std::to_string(added_) + ", cut " + std::to_string(cut_) + ", transliterated " +
                  std::to_string(transliterated_) + ", skipped " +
                  std::to_string(skip_reasons_.size());
  if (!skip_reasons_.empty()) {
    s += " (";
    for (std::size_t i = 0; i < skip_reasons_.size(); ++i) {
      if (i) s += "; ";
      s += skip_reasons_[i];
    }
    s += ")";
  }
  for (std::size_t i = 0; i < dropped_.size(); ++i)
    s += (i ? ", " : "; dropped ") + dropped_[i].first + " " + std::to_string(dropped_[i].second);
  for (const std::string& remark : remarks_) s += "; " + remark;
  return s;
}

}  // namespace tavotool
