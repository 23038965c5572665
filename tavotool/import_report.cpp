#include "tavotool/import_report.h"

namespace tavotool {

FieldIn Fit(std::string_view name, std::string_view utf8, std::size_t width) {
  Cp437Text text = ToCp437(utf8);
  FieldIn f{name, text.bytes.substr(0, width), {}, std::move(text.substitutions)};
  if (text.bytes.size() > width) f.cut = text.bytes.substr(width);
  return f;
}

namespace {
constexpr std::size_t kListedNotes = 12;  // in the summary; --dry-run lists every one
}  // namespace

void ImportReport::Line(std::string line) {
  if (sink_)
    *sink_ << line << "\n";
  else
    lines_.push_back(std::move(line));
}

void ImportReport::Added(std::size_t line, const std::vector<FieldIn>& fields,
                         const std::vector<std::string>& dropped) {
  ++added_;
  for (const std::string& d : dropped) ++dropped_[d];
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
  if (!dropped.empty()) {
    shown += " dropped:";
    for (const std::string& d : dropped) shown += ' ' + d;
  }
  Line(std::move(shown));
}

void ImportReport::Skipped(std::size_t line, std::string_view reason) {
  const std::string why = "line " + std::to_string(line) + ": " + std::string(reason);
  ++skipped_;
  if (skip_reasons_.size() + remarks_.size() < kListedNotes)
    skip_reasons_.push_back(why);
  else
    ++unlisted_;
  if (list_records_) Line(why + ", skipped");
}

void ImportReport::Remark(std::size_t line, std::string_view remark) {
  const std::string what = "line " + std::to_string(line) + ": " + std::string(remark);
  if (skip_reasons_.size() + remarks_.size() < kListedNotes)
    remarks_.push_back(what);
  else
    ++unlisted_;
  if (list_records_ && sink_) Line(what);
}

void ImportReport::Changed(std::size_t line, std::string_view what) {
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
  std::vector<std::string> notes = skip_reasons_;
  notes.insert(notes.end(), remarks_.begin(), remarks_.end());
  if (!notes.empty()) {
    s += " (";
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (i) s += "; ";
      s += notes[i];
    }
    if (unlisted_) s += "; and " + std::to_string(unlisted_) + " more";
    s += ")";
  }
  if (!dropped_.empty()) {
    s += "; dropped";
    bool first = true;
    for (const auto& [name, count] : dropped_) {
      s += (first ? " " : ", ") + name + " " + std::to_string(count);
      first = false;
    }
  }
  return s;
}

}  // namespace tavotool
