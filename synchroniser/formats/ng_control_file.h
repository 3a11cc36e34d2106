// SPDX-License-Identifier: GPL-2.0-or-later
// The Unix Maximus board's message-area file (areas.toml) as a control
// file of the modes: its [[area]] tables are the areas, every other line
// stands outside them. The grammar is ng_area_file.h's; this is how the
// modes' questions and edits map onto it.
//
// - An area's tag is its `tag`, upper case and without blanks, as
//   MSGAREA.CTL's; a table without one has none (and stays in Kill mode).
//   Two tables of one tag are each edited alike; for add mode's check the
//   tag is there.
// - Netmail or local: the style words Net or Matrix, or none of Echo,
//   EchoMail and Conf (any case).
// - Paths are compared as the BBS resolves them (against sys_path, when the
//   board's main file gives one) and written relative to sys_path when they
//   lie below it.
// - The warnings are comment lines after the table: an empty line, "#" and
//   each line of the text, an empty line. A later run finds them anywhere
//   between the table and the next one. The SqaFix description is a comment
//   line right after the description key line; when that line ends the
//   table, the comment stands outside it: what the other modes add after
//   the table then goes after the comment, and it goes with the table when
//   that is dropped. So does the path warning right after the table (which
//   MSGAREA.CTL writes inside the block).
// - Add mode writes a whole table for each new area (an empty line, then
//   [[area]] and the keys in the order the BBS's own writer puts them),
//   ready to append to the file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "synchroniser/formats/ng_area_file.h"
#include "synchroniser/model/area_warnings.h"
#include "synchroniser/model/control_file.h"

namespace tarnvel {

// Whether the control file named is the Unix board's area file: its name
// ends in ".toml", in any case.
bool IsNgAreaFileName(std::string_view path);

class NgControlFile;

class NgControlArea final : public ControlArea {
 public:
  std::string_view Tag() const override { return tag_; }
  std::string_view Name() override;
  std::string_view Description() override;
  std::string_view Path() override;
  std::span<const std::string> StyleWords() override;
  bool IsNetOrLocal() override { return net_or_local_; }
  bool StyleNamesNetOrLocal() override { return net_or_local_; }
  AreaPlace Place() const override;
  bool SetDescription(std::string_view description,
                      std::optional<std::string_view> sqafix) override;
  bool SetPath(std::string_view path) override;
  bool AddMissingPath(std::string_view path) override;
  bool AddWarning(AreaWarning warning) override;
  void Drop() override;

 private:
  friend class NgControlFile;
  void Take(NgControlFile& file, size_t index);
  const NgArea& Area() const;
  bool GroupFollows(WarningText text) const;
  bool AddGroup(WarningText text);
  bool PutSqaFixComment(std::string_view sqafix);
  size_t SqaFixCommentLine() const;
  size_t EndLine() const;
  size_t PathGroupLength() const;

  NgControlFile* file_ = nullptr;
  size_t index_ = 0;
  std::string tag_;
  bool net_or_local_ = false;
};

class NgControlFile final : public ControlFile {
 public:
  // `sys_path` as the board's main file gives it, if it does.
  NgControlFile(NgAreaFile file, std::optional<std::string> sys_path);

  std::string_view LineEnd() override { return file_.NewLineEnd(); }
  void Close() override {}
  bool IsEmpty() override { return file_.LineCount() == 0; }
  bool ReadNamedTags(const std::function<bool(std::string_view tag)>& sink) override;
  void AddArea(const TosserArea& area, const std::function<NewAreaDescription()>& describe,
               TextWriter& out, Screen& screen) override;
  void StartRewrite(AreaFacts asked) override;
  bool AtEnd() override { return next_line_ >= file_.LineCount(); }
  NgControlArea* ReadItem() override;
  void WriteItem(EchoedOutput& out) override;

  // The file as edited, whole (for tests).
  std::string Bytes() const { return file_.Bytes(); }

 private:
  friend class NgControlArea;

  NgAreaFile file_;
  std::optional<std::string> sys_path_;
  size_t next_line_ = 0;
  size_t next_area_ = 0;
  // The lines of the item read last.
  size_t item_begin_ = 0;
  size_t item_end_ = 0;
  NgControlArea area_;
  std::string tag_;
};

}  // namespace tarnvel
