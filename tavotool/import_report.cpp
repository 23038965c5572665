// SPDX-License-Identifier: MIT
#include "tavotool/import_report.h"

namespace tavotool {

// Keeps the tally of an import and words it as record lines and a summary. Fit converts a value
// before measuring it, as the width counts code page 437 bytes; its substitutions cover the cut
// part too, and `name` must outlive the result. Added, Skipped, Remark and Dropped update the
// counters whether or not records are listed, then pass their text to Line. Summary and Whole read
// only those counters and the bounded note lists.
FieldIn Fit(std::string_view name, std::string_view utf8, std::size_t width) {
  Cp437Text text = ToCp437(utf8);
  FieldIn f{name, text.bytes.substr(0, width), {}, std::move(text.substitutions)};
  if (text.bytes.size() > width) f.cut = text.bytes.substr(width);
  return f;
}

namespace {
constexpr std::size_t kListedNotes = 12;  // in the summary; --dry-run lists every one
}  // namespace

// A linear search keeps the names in the order first met, which the summary repeats.
void ImportReport::Count(std::string_view what, int count) {
  auto known = dropped_.begin();
  while (known != dropped_.end() && known->first != what) ++known;
  if (known == dropped_.end())
    dropped_.emplace_back(what, count);
  else
    known->second += count;
}

void ImportReport::Dropped(std::size_t line, std::string_view what, int count) {
  // A zero entry would make dropped_ non-empty, and Whole() would turn false for nothing.
  if (count == 0) return;
  Count(what, count);
  if (list_records_)
    Line("line " + std::to_string(line) + ": dropped " + std::string(what) + " " +
         std::to_string(count));
}

void ImportReport::Line(std::string line) {
  if (sink_)
    *sink_ << line << "\n";
  else
    lines_.push_back(std::move(line));
}

void ImportReport::Added(std::size_t line, const std::vector<FieldIn>& fields,
                         const std::vector<std::string>& dropped) {
  // The counting comes before the early return, so the summary is the same without a listing. cut_
  // counts fields, transliterated_ counts characters: one field cut by nine characters with two
  // replaced gives 1 and 2.
  ++added_;
  for (const std::string& d : dropped) Count(d, 1);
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
    // Shown from the stored bytes turned back to UTF-8, so the listing has what the data file will
    // hold, not what came in.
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
  if (!dropped.empty()) {
    shown += " dropped:";
    for (const std::string& d : dropped) shown += ' ' + d;
  }
  Line(std::move(shown));
}

void ImportReport::Skipped(std::size_t line, std::string_view reason) {
  const std::string why = "line " + std::to_string(line) + ": " + std::string(reason);
  ++skipped_;
  // Memory stays bounded however many records are skipped: of 15 skips, 12 are listed and the
  // summary ends them with "and 3 more".
  if (skip_reasons_.size() < kListedNotes)
    skip_reasons_.push_back(why);
  else
    ++unlisted_skips_;
  if (list_records_) Line(why + ", skipped");
}

void ImportReport::Remark(std::size_t line, std::string_view remark) {
  const std::string what = "line " + std::to_string(line) + ": " + std::string(remark);
  if (remarks_.size() < kListedNotes)
    remarks_.push_back(what);
  else
    ++unlisted_remarks_;
  // Without a sink a remark stays out of Lines() and shows in the summary alone.
  if (list_records_ && sink_) Line(what);
}

void ImportReport::Changed(std::size_t line, std::string_view what) {
  // This count is what makes Whole() false; a plain Remark leaves it true.
  ++changed_;
  Remark(line, what);
}

bool ImportReport::Whole() const {
  return cut_ == 0 && transliterated_ == 0 && changed_ == 0 && skipped_ == 0 && dropped_.empty();
}

std::string ImportReport::Summary(std::string_view target, bool dry_run) const {
  std::string s = std::string(target) + (dry_run ? ": would add " : ": added ") +
                  std::to_string(added_) + ", cut " + std::to_string(cut_) + ", transliterated " +
                  std::to_string(transliterated_) + ", skipped " + std::to_string(skipped_);
  if (!skip_reasons_.empty()) {
    s += " (";
    for (std::size_t i = 0; i < skip_reasons_.size(); ++i) {
      if (i) s += "; ";
      s += skip_reasons_[i];
    }
    if (unlisted_skips_) s += "; and " + std::to_string(unlisted_skips_) + " more";
    s += ")";
  }
  // The first name opens the "; dropped " part and the later ones follow after commas.
  for (std::size_t i = 0; i < dropped_.size(); ++i)
    s += (i ? ", " : "; dropped ") + dropped_[i].first + " " + std::to_string(dropped_[i].second);
  for (const std::string& remark : remarks_) s += "; " + remark;
  if (unlisted_remarks_) s += "; and " + std::to_string(unlisted_remarks_) + " more remarks";
  return s;
}

}  // namespace tavotool
