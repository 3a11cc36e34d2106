; Message areas of the example board

MsgArea NETMAIL
        Acs              Normal
        Desc             Netmail
        Path             /var/spool/fido/msg/netmail
        Style            Pvt Net Squish
        Origin           2:250/17  2:250/17  Example Board
End MsgArea

MsgArea LOCAL
        Acs              Normal
        Desc             Talk among the users of this board
        Path             /var/spool/fido/msg/local
        Style            Pub Squish Local
End MsgArea

MsgArea SYSOPS_DOT_CHAT
        Acs              Normal
        Desc             Sysops talking shop
        Path             /var/spool/fido/msg/sysops
        Style            Pub Echo RealName Squish
        Tag              SYSOPS.CHAT

        Origin           2:250/17  2:250/17  Example Board
End MsgArea

MsgArea FIDO_DOT_NEWS
        Acs              Normal
        Desc             The weekly news
        Path             /var/spool/fido/msg/fidonews
        Style            Pub Echo RealName Squish
        Tag              FIDO.NEWS
End MsgArea

MsgArea HAM_DOT_RADIO
        Acs              Normal
        Desc             Radio amateurs
        Path             /var/spool/fido/msg/ham
        Style            Pub Echo RealName Squish
        Tag              ham.radio
End MsgArea

MsgArea COOKING
        Acs              Normal
        Desc             Recipes
        Style            Pub Echo RealName Squish
        Tag              COOKING
End MsgArea

MsgArea KNITTING
        Acs              Normal
        Desc             Knitting (the feed stopped in spring)
        Path             /var/spool/fido/msg/knitting
        Style            Pub Echo RealName Squish
        Tag              KNITTING
End MsgArea
