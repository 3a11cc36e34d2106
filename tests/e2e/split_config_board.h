// SPDX-License-Identifier: GPL-2.0-or-later
// A board for the real tarnvel binary whose echo areas live where the
// tosser finds them: in SQUISH.CFG, in files it includes (one of them
// nested), and in an AREAS.BBS file.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/new_blocks.h"

namespace split_config_board {

// The blocks of the control file, as the modes leave or change them.
inline const std::string kSysops = "MsgArea SYSOPS\n   Path /msg/sysops\n   Tag sysops\nEnd MsgArea\n";
inline std::string Order(const std::string& path) {
  return "MsgArea ORDER\n   Path " + path + "\n   Tag ORDER\nEnd MsgArea\n";
}
inline const std::string kChess = "MsgArea CHESS\n   Tag CHESS\nEnd MsgArea\n";
inline const std::string kChessWithPath =
    new_blocks::WithAddedPath("MsgArea CHESS\n   Tag CHESS\n", "/msg/chess");
inline const std::string kGone = "MsgArea GONE\n   Path /msg/gone\n   Tag GONE\nEnd MsgArea\n";

class SplitConfigBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.MakeDirectory("etc");
    run.board.Write("SQUISH.CFG",
                    Dos("; The echo areas live in other files\n"
                        "Address 2:250/17\n"
                        "NetArea NETMAIL /msg/netmail -$\n"
                        "EchoArea SYSOPS /msg/sysops -p2:250/17.1 -$ 2:250/0\n"
                        "Include etc/echoes.cfg\n"
                        "AreasBBS etc/AREAS.BBS\n"));
    run.board.Write("etc/echoes.cfg",
                    Dos("; Included: paths are relative to the current directory\n"
                        "EchoArea IMEX.R82 /msg/ImexR82 -p89:487/106 89:487/0\n"
                        "EchoArea ORDER /msg/order -p1:234/567 -$ 1:123/456\n"
                        "   include\tetc/nested.cfg\n"));
    run.board.Write("etc/nested.cfg", Dos("EchoArea DEEP /msg/deep 2:250/0 -$m100\n"));
    run.board.Write("etc/AREAS.BBS",
                    Dos("; ConfMail style\n"
                        "2:250/17 The example board ! Sysop\n"
                        "$/msg/chess CHESS 2:250/0\n"
                        "\n"
                        "#/msg/relay RELAY 2:250/0 2:250/3\n"
                        "/msg/pascal PASCAL 2:250/0\n"));
    run.board.Write("MSGAREA.CTL", Dos(kSysops + Order("/msg/old-order") + kChess + kGone));
  }

  BoardRun run;
};

}  // namespace split_config_board
