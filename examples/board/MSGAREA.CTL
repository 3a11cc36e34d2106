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

MsgArea GARDENING
        Acs              Normal
        Desc             Gardens and allotments
        Path             /var/spool/fido/msg/gardening
        Style            Pub Echo RealName Squish
        Tag              GARDENING        ; joined in 1994
End MsgArea

; ---------------------------------------------------------------------
; Areas set up by hand over the years; the spacing is whatever the editor
; of the day made of it.
   ; (an indented comment)

  msgarea   PHOTO
	acs	Normal
	desc	Photos
	path	/var/spool/fido/msg/photo
	style	Pub Echo Squish
	tag	photo
end msgarea

MsgArea USERS
        Acs              Normal
        Desc             The users' corner
        Path             /var/spool/fido/msg/users
        Style            Pub Squish Echo ;Local
End MsgArea

MsgArea NETMAIL_OUT
        Acs              Sysop
        Desc             Netmail the board sends
        Path             /var/spool/fido/msg/netout
        Style            Pvt Net Squish ;outbound netmail
End MsgArea

MsgArea BOARD_NEWS
;LOCAL
        Acs              Normal
        Desc             News of this board
        Path             /var/spool/fido/msg/boardnews
        Style            Pub Squish
End MsgArea

MsgArea WEATHER
        Acs              Normal
        Desc             Weather reports
        Path             /var/spool/fido/msg/weather
        Style            Pub Echo Squish
End MsgArea

MsgArea OLD_DOT_AREA
        Acs              Normal
        Desc             An area the feed dropped
        Path             /var/spool/fido/msg/oldarea
        Style            Pub Echo RealName Squish
        Tag              OLD.AREA
End MsgArea

MsgArea TRAVEL
        Acs    Normal
        Style  Pub Echo RealName Squish
        Tag    TRAVEL
        Desc   Travel
