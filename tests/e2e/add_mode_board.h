// SPDX-License-Identifier: GPL-2.0-or-later
// A small board on disk for the real tarnvel binary in add mode: three
// areas that the control file lacks and one it has, and an echo list.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

class AddModeBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.MakeDirectory("msg");
    run.board.Write("msg/SQUISH.CFG", Dos("; areas\n"
                                          "EchoArea  FOO   /var/spool/Fido/Foo\n"
                                          "EchoArea BAR /var/spool/Fido/Bar -$\n"
                                          "   echoarea  baz /var/spool/Fido/Baz -$ 2:1/1 -p2:1/1.5\n"
                                          "EchoArea KEPT /var/spool/Fido/Kept -$\n"));
    run.board.Write("msg/MSGAREA.CTL", Dos("MsgArea KEPT\n   Tag kept\nEnd MsgArea\n"));
    run.board.Write("BACKBONE.NA", Dos("BAR                 Bars and pubs\n"));
  }
  BoardRun run;
};
