// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/squish_area_list.h"

#include "common/text.h"

namespace tarnvel {
namespace {

// Merges declarations into one area for each upper-cased tag and hands the result out as records.
// Declare files a line without a path in a side list and the others in areas_, where tags_ maps a
// tag to its index. The areas hold views of text kept in texts_, and Record turns their kind bits
// into a single kind.
uint8_t KindBit(AreaKind kind) { return static_cast<uint8_t>(1u << static_cast<unsigned>(kind)); }

// "1:2/3.4" less its point: "1:2/3".
std::string WithoutPoint(std::string_view address) {
  size_t node = address.rfind('/');
  // Looking from the last slash passes over earlier dots. Only the digits after the dot go, so
  // "1:2/3.5@fido" becomes "1:2/3@fido".
  size_t point = address.find('.', node == std::string_view::npos ? 0 : node);
  if (point == std::string_view::npos) return std::string(address);
  size_t end = point + 1;
  while (end < address.size() && address[end] >= '0' && address[end] <= '9') ++end;
  return std::string(address.substr(0, point)) + std::string(address.substr(end));
}

std::string_view WithoutTrailingSeparator(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  // The order matters: "/c/\" loses both characters, but "/d\/" only its slash.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

TosserArea SquishAreaList::Area::Record() const {
  TosserArea area;
  area.Tag = Tag;
  area.Path = Path;
  area.Address = Address;
  area.Storage = Storage;
  area.PassThrough = PassThrough;
  // An area declared as netmail is netmail, whatever else declared it.
  for (AreaKind kind : {AreaKind::kNet, AreaKind::kBad, AreaKind::kDupe, AreaKind::kEcho})
    if (Kinds & KindBit(kind)) {
      area.Kind = kind;
      break;
    }
  return area;
}

void SquishAreaList::Declare(const AreaDeclaration& declaration) {
  upper_.assign(declaration.Tag);
  UpperAsciiInPlace(upper_);
  if (declaration.Path.empty()) {
    if (tags_.Find(upper_) || without_path_.Find(upper_)) return;
    Area area;
    area.Tag = texts_.Keep(upper_);
    area.Kinds = KindBit(declaration.Kind);
    without_path_.Insert(area.Tag, 1);
    tags_without_path_.push_back(area);
    return;
  }
  Area* area;
  // Most tags are new: the tag is kept before the one probe that tells.
  std::string_view tag = texts_.Keep(upper_);
  // The size is the index a new area will get, so the emplace_back below must follow before
  // anything else is added.
  if (const uint32_t* place = tags_.InsertOrFind(tag, static_cast<uint32_t>(areas_.size()))) {
    area = &areas_[*place];
    if (!EqualsIgnoringAsciiCase(declaration.Path, area->Path))
      area->Path = texts_.Keep(WithoutTrailingSeparator(declaration.Path));
  } else {
    areas_.emplace_back();
    area = &areas_.back();
    area->Tag = tag;
    area->Path = texts_.Keep(WithoutTrailingSeparator(declaration.Path));
  }
  area->Kinds |= KindBit(declaration.Kind);
  if (declaration.Storage) area->Storage = *declaration.Storage;
  area->PassThrough |= declaration.PassThrough;
  if (!declaration.Address.empty()) area->Address = texts_.Keep(declaration.Address);
  // This comes after the address is stored, so "-p1:1/1.2 -p" on one line gives 1:1/1.
  if (declaration.DropsPoint) area->Address = texts_.Keep(WithoutPoint(area->Address));
}

std::vector<TosserArea> SquishAreaList::Areas() const {
  std::vector<TosserArea> areas;
  Visit([&areas](const TosserArea& area) {
    areas.push_back(area);
    return true;
  });
  return areas;
}

}  // namespace tarnvel
