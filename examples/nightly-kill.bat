@echo off
rem nightly-kill.bat: a nightly job that takes the areas the tosser no
rem longer carries out of the BBS's control file (TARNVEL.DOC, section 19).
rem The same job as examples/nightly-kill for Linux, with cmd.exe's commands.
rem
rem It runs "tarnvel -Kill" into a new file beside the control file, and
rem puts that file in the control file's place only when tarnvel's final
rem screen shows its success line and the new file exists. The file it
rem replaces is kept as a dated backup (the last seven are kept); then the
rem BBS's area data is compiled again, and when that fails the backup goes
rem back in place. Every run writes a log of its own, named by its date and
rem time. A run that changes nothing, or fails, leaves the control file as
rem it was. The Task Scheduler runs it every night at 04:30 after (one line)
rem   schtasks /create /tn "Tarnvel nightly" /sc daily /st 04:30
rem            /tr C:\BBS\nightly-kill.bat
rem
rem Exit status 0 when the control file was replaced or nothing needed to
rem change; 1 when something failed, and then what failed and the name of
rem the log on the standard output.

setlocal EnableExtensions
rem Settings: edit them here. The file names are those in BOARD.
set BOARD=C:\BBS
set CONTROL=MSGAREA.CTL
set NEW=MSGAREA.NEW
set OLD=MSGAREA.OLD
set SQUISH=C:\SQUISH\SQUISH.CFG
set LOGDIR=C:\BBS\LOG
set BACKUPDIR=C:\BBS\BACKUP
set KEEP=7
set KEEP_LOGS=60
rem The command that compiles the control file into the BBS's area data
rem (the BBS's own control-file compiler, as its manual gives it), run in
rem BOARD; empty: none is run.
set COMPILE=

rem The date and time of the run as the system writes them, made fit for a
rem file name: "Tue 12/22/2026" and " 4:30:00.00" give
rem "Tue_12-22-2026_04-30-00-00".
set D=%DATE: =_%
set D=%D:/=-%
set D=%D:.=-%
set T=%TIME: =0%
set T=%T::=-%
set T=%T:.=-%
set T=%T:,=-%
set STAMP=%D%_%T%

cd /d "%BOARD%" || exit /b 1
if not exist "%LOGDIR%\" mkdir "%LOGDIR%" || exit /b 1
if not exist "%BACKUPDIR%\" mkdir "%BACKUPDIR%" || exit /b 1
set LOG=%LOGDIR%\KILL_%STAMP%.LOG
set BACKUP=%BACKUPDIR%\MSGAREA_%STAMP%.CTL

>"%LOG%" echo nightly-kill: run of %DATE% %TIME%: tarnvel -Kill on %CONTROL%
if exist "%NEW%" del "%NEW%"
tarnvel -Kill "-M%CONTROL%" "-T%SQUISH%" "-O%NEW%" <NUL >>"%LOG%" 2>&1
if errorlevel 1 goto status
findstr /b /c:"No areas changed" "%LOG%" >NUL && goto nochange
findstr /b /c:"Tarnvel altered " "%LOG%" >NUL || goto nosuccess
if not exist "%NEW%" goto nonew

>>"%LOG%" echo nightly-kill: the warnings in the new file:
findstr /c:";WARNING" "%NEW%" >>"%LOG%"
>>"%LOG%" echo nightly-kill: what changed (fc %CONTROL% %NEW%):
fc "%CONTROL%" "%NEW%" >>"%LOG%"

rem The old file is kept, and the new one takes its name.
copy /y "%CONTROL%" "%BACKUP%" >NUL || goto nobackup
if exist "%OLD%" del "%OLD%"
ren "%CONTROL%" "%OLD%" || goto norename
ren "%NEW%" "%CONTROL%" || goto renameback
del "%OLD%"
>>"%LOG%" echo nightly-kill: %CONTROL% replaced
>>"%LOG%" echo nightly-kill: old %CONTROL% kept as %BACKUP%
rem The newest backups and logs stay (the backups keep the date of the file
rem they copied, so the newest version comes first).
set BACKUPS="%BACKUPDIR%\MSGAREA_*.CTL"
set LOGS="%LOGDIR%\KILL_*.LOG"
for /f "skip=%KEEP% delims=" %%F in ('dir /b /a-d /o-d %BACKUPS% 2^>NUL') do ^
  del "%BACKUPDIR%\%%F"
set K=%KEEP_LOGS%
for /f "skip=%K% delims=" %%F in ('dir /b /a-d /o-d %LOGS% 2^>NUL') do ^
  del "%LOGDIR%\%%F"

if not defined COMPILE goto done
>>"%LOG%" echo nightly-kill: compiling: %COMPILE%
call %COMPILE% >>"%LOG%" 2>&1
if not errorlevel 1 goto done
copy /y "%BACKUP%" "%CONTROL%" >NUL
call %COMPILE% >>"%LOG%" 2>&1
set REASON=the compiler failed on the new %CONTROL%; the old one is back
goto fail

:done
>>"%LOG%" echo nightly-kill: done
exit /b 0

:nochange
>>"%LOG%" echo nightly-kill: nothing to change; %CONTROL% left as it was
exit /b 0

:status
set REASON=tarnvel ended with status %ERRORLEVEL%; %CONTROL% left as it was
goto fail
:nosuccess
set REASON=no success line from tarnvel; %CONTROL% left as it was
goto fail
:nonew
set REASON=tarnvel wrote no %NEW%; %CONTROL% left as it was
goto fail
:nobackup
set REASON=no backup made; %CONTROL% left as it was
goto fail
:renameback
ren "%OLD%" "%CONTROL%"
:norename
set REASON=cannot rename %NEW% to %CONTROL%; %CONTROL% left as it was
goto fail

:fail
if exist "%NEW%" del "%NEW%"
>>"%LOG%" echo nightly-kill: %REASON%
echo nightly-kill: %REASON%
echo nightly-kill: see %LOG%
exit /b 1
