// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/board_generator.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace {

// Builds a synthetic message board in memory and can then write it to a directory. The areas are
// drawn first, and every later step reads them by index, so one area turns up in several files
// with differing spacing, case and faults. All chance comes from one generator seeded from the
// shape, so the same build gives the same board for the same shape, and adding, dropping or moving
// a draw changes what follows it. Generating touches no files; only the writing step does.
const char* const kWords[] = {
    "FIDO",  "SYSOP", "COMP",  "LANG",  "RETRO", "HAM",   "ASTRO", "CHESS", "LINUX", "AMIGA",
    "ATARI", "MODEM", "BBS",   "ADS",   "NEWS",  "TALK",  "GAMES", "MUSIC", "BOOKS", "FOOD",
    "CARS",  "PETS",  "BIKES", "RADIO", "SCI",   "MATH",  "HIST",  "GEO",   "ART",   "FILM",
};
// 3 of the 32 words hold a byte above 0x7F, so descriptions are not always plain ASCII.
const char* const kDescriptionWords[] = {
    "Talk",     "about",   "old",    "computers", "and",    "the",    "people",  "who",
    "keep",     "them",    "running", "Help",     "with",   "modems", "Sysops",  "trading",
    "tips",     "Recipes", "from",    "around",   "world",  "Amateur", "radio",  "chess",
    "by",       "mail",    "Fidonet", "news",     "weekly", ("\x84" "rger"), "caf\x82", "na\x8Bve",
};

// Serves for one board: the vectors are only ever appended to, so a second Make would still read
// the first call's areas at the front.
class Maker {
 public:
  explicit Maker(const BoardShape& shape) : shape_(shape), random_(shape.seed) {}

  GeneratedBoard Make();

 private:
  // The draw lies in [0, 1), so p = 1 always succeeds, yet still uses up a random number.
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  // Gives 0 to n - 1; n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // Draws nothing itself: Chance(Odd(a, b)) draws once in either mode, while "hostile &&
  // Chance(p)" draws only in hostile mode.
  double Odd(double normal, double hostile) { return shape_.hostile ? hostile : normal; }

  // Gives 0 to i inclusive, so the "earlier" area can be area i itself, and for i = 0 always is.
  size_t Earlier(size_t i) { return static_cast<size_t>(Pick(static_cast<int>(i + 1))); }
  std::string Word() { return kWords[Pick(static_cast<int>(std::size(kWords)))]; }
  std::string Tag(int i);
  std::string Description();
  std::string Path(const std::string& tag);
  std::string Blanks(int most) { return std::string(static_cast<size_t>(1 + Pick(most)), ' '); }
  // Never empty, so the fields on both sides stay apart.
  std::string Gap() {
    if (!shape_.hostile) return " ";
    return Chance(0.3) ? "\t" : Blanks(4);
  }
  std::string MixCase(std::string text, double p);

  void SquishLine(std::string& out, size_t area);
  void AreasBbsLine(std::string& out, size_t area);
  std::string* SplitDestination(GeneratedBoard& board, size_t area, size_t areas);
  void ControlBlock(std::string& out, size_t area, bool in_squish);
  void LocalOrNetBlock(std::string& out, int n);

  // The board's files, one after another: each draws on the random numbers
  // in turn, so their order makes the board.
  void DrawAreas(size_t count);
  void MakeSquishConfig(GeneratedBoard& board, size_t areas);
  void MakeControlFile(GeneratedBoard& board, size_t areas, size_t extra);
  void MakeEchoLists(GeneratedBoard& board, size_t areas, size_t extra);
  void MakeSqaFixConfig(GeneratedBoard& board, size_t areas);
  void MakeTextList(GeneratedBoard& board, size_t areas);

  BoardShape shape_;
  std::mt19937_64 random_;
  // The same index means the same area in all four vectors. The extra areas come last, so an index
  // below the area count belongs to SQUISH.CFG or its parts.
  std::vector<std::string> tags_;
  std::vector<std::string> paths_;
  // "-$", "-$M", "-0", "-f" or empty; AreasBbsLine turns them into path prefixes.
  std::vector<std::string> flags_;
  std::vector<std::string> descriptions_;
};

// The base 36 number keeps tags distinct even when the same two words are drawn again.
std::string Maker::Tag(int i) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string number;
  // The test for an empty string lets i = 0 run once and give "0". For 36 the digit 0 comes first,
  // then 1 goes in front of it: "10".
  for (int n = i; n > 0 || number.empty(); n /= 36) number.insert(number.begin(), kDigits[n % 36]);
  std::string tag = Word() + "." + Word() + "." + number;
  // Words have at most 5 letters and an int at most 6 digits here, so a tag without this tail has
  // at most 18 characters. With 8 to 17 more it can outgrow the 20-column field of the echo lists.
  if (Chance(Odd(0.002, 0.03))) tag += std::string(static_cast<size_t>(8 + Pick(10)), 'X');
  return tag;
}

std::string Maker::Description() {
  std::string text;
  int words = 2 + Pick(6);
  for (int w = 0; w < words; ++w) {
    if (w > 0) text += ' ';
    text += kDescriptionWords[Pick(static_cast<int>(std::size(kDescriptionWords)))];
  }
  return text;
}

std::string Maker::Path(const std::string& tag) {
  std::string name;
  // "HAM.NEWS.1A" becomes "ham/news/1a".
  for (char c : tag) name += (c == '.') ? '/' : static_cast<char>(std::tolower(c));
  if (Chance(0.1)) {
    // Two words and their dots take at least 8 characters, so the cut always drops the number and
    // areas can share such a path: "HAM.NEWS.1A" gives "D:\MSG\HAM_NEWS".
    std::string dos = "D:\\MSG\\" + tag.substr(0, 8);
    std::replace(dos.begin(), dos.end(), '.', '_');
    return dos;
  }
  return "/var/spool/Fido/" + name;
}

// Only lowers letters, each with an even chance, so the text should come in upper case to be mixed
// well. When the first draw succeeds, one more is used for each character.
std::string Maker::MixCase(std::string text, double p) {
  if (!Chance(p)) return text;
  for (char& c : text)
    if (Chance(0.5)) c = static_cast<char>(std::tolower(c));
  return text;
}

// A plain result looks like "EchoArea HAM.NEWS.1A /var/spool/Fido/ham/news/1a -$ -p2:250/17
// 2:250/204"; the flag, the address and the links may each be absent.
void Maker::SquishLine(std::string& out, size_t area) {
  std::string keyword = "EchoArea";
  if (Chance(Odd(0.05, 0.3))) keyword = MixCase("ECHOAREA", 1);
  if (shape_.hostile && Chance(0.05)) keyword = "Echo Area";
  std::string line = (Chance(Odd(0.02, 0.2)) ? Blanks(3) : "") + keyword + Gap() +
                     MixCase(tags_[area], Odd(0.02, 0.3)) + Gap() + paths_[area];
  const std::string& flag = flags_[area];
  // An empty flag gets no gap either, so the line has no stray blanks from it.
  std::string type = flag.empty() ? "" : Gap() + flag;
  std::string address = Chance(0.4) ? Gap() + "-p2:250/" + std::to_string(Pick(100)) : "";
  std::string links;
  int link_count = Pick(4);
  for (int l = 0; l < link_count; ++l) links += Gap() + "2:250/" + std::to_string(Pick(300));
  // The tosser takes flags and links in any order.
  if (shape_.hostile && Chance(0.3))
    line += Chance(0.5) ? address + type + links : links + type + address;
  else
    line += type + address + links;
  // Comes after the links and may stand beside a "-p" address already on the line.
  if (shape_.hostile && Chance(0.1)) line += Gap() + "-P1:1/" + std::to_string(Pick(9));
  if (shape_.hostile && Chance(0.05)) line += " ";
  out += line + "\r\n";
}

// "[#][$]<path> <tag> [nodes...]": # for a pass-through area, $ for a
// Squish one.
void Maker::AreasBbsLine(std::string& out, size_t area) {
  const std::string& flag = flags_[area];
  // The rfind at position 0 is a test for a prefix, so "-$" and "-$M" both give "$". "-f" and the
  // empty flag give no prefix.
  std::string prefix = flag == "-0" ? (shape_.hostile && Chance(0.3) ? "#$" : "#")
                       : flag.rfind("-$", 0) == 0 ? "$"
                                                  : "";
  std::string line = (shape_.hostile && Chance(0.2) ? Blanks(3) : "") + prefix + paths_[area] +
                     Gap() + MixCase(tags_[area], Odd(0.02, 0.3));
  int nodes = Pick(4);
  for (int n = 0; n < nodes; ++n) line += Gap() + "2:250/" + std::to_string(Pick(300));
  out += line + "\r\n";
}

// Where an area of a split SQUISH.CFG goes: SQUISH.CFG itself, ECHOES.CFG
// (which it includes), NESTED.CFG (which ECHOES.CFG includes) or, when this
// gives nothing, AREAS.BBS. The Include and AreasBBS lines come on the way.
std::string* Maker::SplitDestination(GeneratedBoard& board, size_t area, size_t areas) {
  std::string& squish = board.squish_cfg;
  // Map references stay valid when other parts are added, so this one, and the pointer returned
  // below, survive the insertions.
  std::string& echoes = board.squish_parts["ECHOES.CFG"];
  auto keyword = [this](const std::string& word) {
    return (shape_.hostile && Chance(0.3) ? Blanks(2) : "") + MixCase(word, Odd(0.05, 0.5)) +
           Gap();
  };
  // The heading is assigned, not appended, so it has to be set at the first area, before the
  // caller adds any lines to AREAS.BBS.
  if (area == 0) {
    board.squish_parts["AREAS.BBS"] = "; ConfMail style\r\n\r\n2:250/17 Synthetic board ! Sysop\r\n";
    // Two commented-out lines and an Include without a name. OLD.CFG and OLD.BBS are not
    // generated.
    if (shape_.hostile) squish += ";Include OLD.CFG\r\n;AreasBBS OLD.BBS\r\nInclude\r\n";
  }
  // These three indexes are always below the area count, so each line is written exactly once.
  // With 10 areas they come at 3, 5 and 6; with a single area all come at 0.
  if (area == areas / 3) squish += keyword("Include") + "ECHOES.CFG\r\n";
  if (area == areas / 2) echoes += keyword("Include") + "NESTED.CFG\r\n";
  if (area == 2 * areas / 3) squish += keyword("AreasBBS") + "AREAS.BBS\r\n";
  // Shares: 20% to AREAS.BBS, 30% to SQUISH.CFG, 35% to ECHOES.CFG and 15% to NESTED.CFG.
  double where = std::uniform_real_distribution<double>(0, 1)(random_);
  if (where < 0.2) return nullptr;
  return where < 0.5 ? &squish : where < 0.85 ? &echoes : &board.squish_parts["NESTED.CFG"];
}

void Maker::ControlBlock(std::string& out, size_t area, bool in_squish) {
  const std::string& tag = tags_[area];
  std::string indent = shape_.hostile && Chance(0.3) ? "\t" : std::string(8, ' ');
  std::string name = tag;
  // The block's name differs from the tag: HAM_NEWS_1A against HAM.NEWS.1A, which only the Tag
  // line carries.
  std::replace(name.begin(), name.end(), '.', '_');
  out += (Chance(Odd(0.01, 0.2)) ? "msgarea " : "MsgArea ") + name + "\r\n";
  out += indent + "Acs" + Gap() + "Normal\r\n";
  if (!Chance(Odd(0.01, 0.1))) out += indent + "Desc" + Gap() + Description() + "\r\n";
  if (!Chance(Odd(0.03, 0.2))) {
    std::string path = paths_[area];
    // A path that disagrees with the one the area has in SQUISH.CFG.
    if (Chance(Odd(0.05, 0.3))) path = "/var/spool/Fido/old/" + std::to_string(area);
    if (Chance(Odd(0.02, 0.2))) path = MixCase(path, 1);
    out += indent + "Path" + Gap() + path + (Chance(Odd(0.005, 0.1)) ? " ;moved" : "") + "\r\n";
  }
  // On a hostile board 15% of the SQUISH.CFG areas get the "lifestyle" line. Extra areas get
  // ";Net" in 10% of cases and "lifestyle" in 5%. The "lifestyle" line stands in place of a Style
  // line, so "style" and "net" then occur only inside other words.
  double style = std::uniform_real_distribution<double>(0, 1)(random_);
  if (!in_squish && shape_.hostile && style < 0.1)
    out += indent + "Style Squish Echo ;Net\r\n";
  else if (shape_.hostile && style < 0.15)
    out += indent + "Desc Internet lifestyle\r\n";
  else
    out += indent + "Style" + Gap() + "Pub Echo RealName Squish\r\n";
  if (!Chance(Odd(0.01, 0.1))) {
    std::string tag_line = MixCase(tag, Odd(0.05, 0.5));
    // The comment repeats the tag, so the line holds it twice.
    if (Chance(Odd(0.005, 0.05))) tag_line += " ;was " + tag;
    if (shape_.hostile && Chance(0.05)) tag_line.insert(tag_line.size() / 2, " ");
    out += indent + (Chance(Odd(0.05, 0.3)) ? "TAG" : "Tag") + Gap() + tag_line + "\r\n";
  }
  out += indent + "Origin" + Gap() + "2:250/17  2:250/17  Synthetic board\r\n";
  out += (Chance(Odd(0.01, 0.1)) ? "end msgarea" : "End MsgArea") + std::string("\r\n");
  if (Chance(0.5)) out += "\r\n";
  if (Chance(Odd(0.01, 0.1))) out += "; the next one came with the feed of " + Word() + "\r\n";
}

// Even numbers give netmail blocks, odd ones local blocks, none with a Tag line. The number is
// also part of the name, so callers must raise it each time: NETMAIL0, LOCAL1, NETMAIL2.
void Maker::LocalOrNetBlock(std::string& out, int n) {
  bool net = n % 2 == 0;
  out += "MsgArea " + std::string(net ? "NETMAIL" : "LOCAL") + std::to_string(n) + "\r\n";
  out += "        Desc             " + std::string(net ? "Netmail" : "Users' own talk") + "\r\n";
  if (!shape_.hostile || Chance(0.5))
    out += "        Path             /var/spool/Fido/" + std::string(net ? "net" : "local") +
           std::to_string(n) + "\r\n";
  out += std::string("        Style            ") +
         (net ? (Chance(0.5) ? "Pvt Net Squish" : "Squish Net ;netmail") : "Pub Squish Local") +
         "\r\n";
  if (shape_.hostile && Chance(0.3)) out += ";LOCAL\r\n";
  out += "End MsgArea\r\n\r\n";
}

GeneratedBoard Maker::Make() {
  GeneratedBoard board;
  // A count of zero or less becomes one area, so the later steps always have an area 0.
  size_t areas = static_cast<size_t>(std::max(shape_.areas, 1));
  size_t extra = areas / 10 + 1;  // in the control file and the lists, not in SQUISH.CFG
  // Has to come before the other steps, which index the vectors up to areas + extra - 1.
  DrawAreas(areas + extra);
  MakeSquishConfig(board, areas);
  MakeControlFile(board, areas, extra);
  MakeEchoLists(board, areas, extra);
  MakeSqaFixConfig(board, areas);
  MakeTextList(board, areas);
  return board;
}

void Maker::DrawAreas(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    tags_.push_back(Tag(static_cast<int>(i)));
    paths_.push_back(Path(tags_.back()));
    double f = std::uniform_real_distribution<double>(0, 1)(random_);
    // Shares: 70% "-$", 10% "-0", 5% "-$M", 5% "-f" and 10% without a flag.
    flags_.push_back(f < 0.7 ? "-$" : f < 0.8 ? "-0" : f < 0.85 ? "-$M" : f < 0.9 ? "-f" : "");
    descriptions_.push_back(Description());
  }
}

void Maker::MakeSquishConfig(GeneratedBoard& board, size_t areas) {
  std::string& squish = board.squish_cfg;
  squish += "; Tosser configuration\r\nAddress 2:250/17\r\n\r\n";
  squish += "NetArea NETMAIL /var/spool/Fido/netmail -$\r\n";
  for (size_t i = 0; i < areas; ++i) {
    // Called once for each area in rising order, which SplitDestination needs to place its heading
    // and its Include lines.
    std::string* out = shape_.split_config ? SplitDestination(board, i, areas) : &squish;
    if (out == nullptr) {
      std::string& areas_bbs = board.squish_parts["AREAS.BBS"];
      if (Chance(Odd(0.01, 0.1))) areas_bbs += (Chance(0.5) ? "\r\n" : "; a comment\r\n");
      AreasBbsLine(areas_bbs, i);
      // A duplicate with freshly drawn spacing, case and nodes. The area it repeats may have gone
      // to another part of the split configuration.
      if (Chance(Odd(0.01, 0.05))) AreasBbsLine(areas_bbs, Earlier(i));
      continue;
    }
    if (Chance(Odd(0.01, 0.1))) *out += "; " + Description() + "\r\n";
    // A commented-out entry with another path, just ahead of the live one for the same tag.
    if (Chance(Odd(0.005, 0.05))) *out += ";EchoArea " + tags_[i] + " /old/path -$\r\n";
    SquishLine(*out, i);
    if (Chance(Odd(0.01, 0.05))) SquishLine(*out, Earlier(i));
    // A second entry for the tag, without a path.
    if (shape_.hostile && Chance(0.02)) *out += "EchoArea " + tags_[i] + "\r\n";
  }
}

void Maker::MakeControlFile(GeneratedBoard& board, size_t areas, size_t extra) {
  // MSGAREA.CTL: most areas of SQUISH.CFG, the extra ones, local and net.
  std::string& control = board.msgarea_ctl;
  control += "; Message areas\r\n%\r\n\r\n";
  // Numbers the local and netmail blocks through the whole file, so their names do not repeat.
  int specials = 0;
  for (size_t i = 0; i < areas + extra; ++i) {
    if (Chance(Odd(0.002, 0.03))) LocalOrNetBlock(control, specials++);
    bool in_squish = i < areas;
    // Extra areas are never skipped, and draw no number here.
    if (in_squish && Chance(0.12)) continue;  // missing: add mode adds it
    ControlBlock(control, i, in_squish);
  }
  // Two consecutive numbers, so even the smallest board has one netmail and one local block.
  for (int n = 0; n < 2; ++n) LocalOrNetBlock(control, specials++);
  // A block without its end line; it has to stay last so that the file ends inside it.
  if (shape_.hostile && Chance(0.5)) control += "MsgArea UNFINISHED\r\n   Tag UNFINISHED\r\n";
}

void Maker::MakeEchoLists(GeneratedBoard& board, size_t areas, size_t extra) {
  // Echo lists: the areas spread over them, with extra tags and faults.
  int lists = std::clamp(shape_.echo_lists, 1, 4);
  board.echo_lists.assign(static_cast<size_t>(lists), "");
  // With 1000 areas this runs over 1201 tags: 1101 drawn before, and 100 found only in the lists.
  for (size_t i = 0; i < areas + extra + areas / 10; ++i) {
    // The offset puts the new number above that of every area drawn, so the tag cannot match one
    // of them.
    std::string tag = i < tags_.size() ? tags_[i] : Tag(static_cast<int>(i + 100000));
    // About one tag in twenty is in no list; the others go to one list each.
    if (Chance(0.05)) continue;
    std::string& list = board.echo_lists[static_cast<size_t>(Pick(lists))];
    std::string field = MixCase(tag, Odd(0.01, 0.2));
    size_t width = Chance(Odd(0.001, 0.05)) ? 19 : 20;  // a faulty line now and then
    // A 15-character tag gets 5 blanks, which puts the description in column 21. A faulty line
    // starts it in column 20. A tag longer than the field is not cut, so its description follows
    // directly.
    if (field.size() < width) field.resize(width, ' ');
    std::string description =
        i < descriptions_.size() ? descriptions_[i] : Description();
    if (Chance(Odd(0.01, 0.1))) description = "  " + description;
    // Clears the added blanks too, leaving only the tag field on the line.
    if (Chance(Odd(0.005, 0.05))) description.clear();
    list += field + description + "\r\n";
  }
  // 0x1A is the DOS end-of-file mark; it is added after the loop so that no line follows it.
  for (std::string& list : board.echo_lists)
    if (shape_.hostile && Chance(0.3)) list += "\x1A";
}

void Maker::MakeSqaFixConfig(GeneratedBoard& board, size_t areas) {
  // SQAFIX.CFG: about half the areas, with quoted descriptions.
  std::string& sqafix = board.sqafix_cfg;
  sqafix += "; Area manager\r\n";
  for (size_t i = 0; i < areas; ++i) {
    if (!Chance(0.5)) continue;
    std::string line = "EchoArea" + Gap() + MixCase(tags_[i], Odd(0.01, 0.2)) + Gap() +
                       paths_[i] + " -$ ";
    // Quoted, unquoted and unclosed descriptions come in shares of 90, 5 and 5%, or 60, 20 and 20%
    // on a hostile board. "(manager)" tells the quoted text from the echo lists' description of
    // the same area.
    double q = std::uniform_real_distribution<double>(0, 1)(random_);
    if (q < Odd(0.9, 0.6))
      line += "\"" + descriptions_[i] + " (manager)\" -x";
    else if (q < Odd(0.95, 0.8))
      line += "no quotes at all";
    else
      line += "\"Unclosed " + descriptions_[i];
    sqafix += line + "\r\n";
  }
}

void Maker::MakeTextList(GeneratedBoard& board, size_t areas) {
  // A text list for the converter: tag in columns 1-25, description after.
  std::string& text = board.text_list;
  text += "Echo areas of the synthetic network\r\n\r\n";
  for (size_t i = 0; i < areas; ++i) {
    std::string tag = tags_[i];
    // Always leaves at least one blank: an 11-character tag is padded to 25, one of 30 to 31,
    // which moves its description past column 26.
    tag.resize(std::max<size_t>(tag.size() + 1, 25), ' ');
    text += (Chance(0.1) ? "  " : "") + tag + descriptions_[i] + "\r\n";
  }
  // The column ranges mirror the padding above, so the two must change together.
  board.naconv_cfg =
      "; Converter settings for the synthetic text list\r\n"
      "AREATAG 1:25\r\nDESC 26:END\r\nSOURCEFILE TEXT.LST\r\nOUTPUTFILE TEXT.NA\r\n";
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the bytes as built: the lines already end in CR LF, and a text mode that
  // translates line ends would add a second CR.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

GeneratedBoard GenerateBoard(const BoardShape& shape) { return Maker(shape).Make(); }

// The directory must already exist, since opening a file does not create it. After the first
// failure nothing more is written, but the files before it stay.
bool WriteBoard(const GeneratedBoard& board, const std::string& directory) {
  bool ok = WriteFile(directory + "/SQUISH.CFG", board.squish_cfg) &&
            WriteFile(directory + "/MSGAREA.CTL", board.msgarea_ctl) &&
            WriteFile(directory + "/SQAFIX.CFG", board.sqafix_cfg) &&
            WriteFile(directory + "/TEXT.LST", board.text_list) &&
            WriteFile(directory + "/NACONV.CFG", board.naconv_cfg);
  for (size_t i = 0; i < board.echo_lists.size(); ++i) {
    std::string name = i == 0 ? "BACKBONE.NA" : "BACKBONE" + std::to_string(i + 1) + ".NA";
    ok = ok && WriteFile(directory + "/" + name, board.echo_lists[i]);
  }
  for (const auto& [name, bytes] : board.squish_parts)
    ok = ok && WriteFile(directory + "/" + name, bytes);
  return ok;
}
