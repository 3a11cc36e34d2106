@echo off
rem SPDX-License-Identifier: GPL-2.0-or-later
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
rem
rem Other users may be able to add names to the board's folder: the job
rem follows no link there, and writes to no file and into no folder that
rem someone else made. LOGDIR and BACKUPDIR must be folders of the running
rem user's own (dir /q names the owner), not links or junctions (a missing
rem one is made): otherwise the job stops at once, with a line that says
rem why. Each log and backup is a new file there, and a name that is taken
rem is never written to. The new control file is put in place only when it
rem is a file of the running user's own, not a folder or a link.
rem
rem No line joins commands with "&&" or "||": Wine's cmd, which the tests
rem run it with, runs both sides whatever the status. cmd's own commands
rem (cd, mkdir, copy, ren, del) do not always set ERRORLEVEL, so each is
rem judged by what it did; the programs (tarnvel, find) by ERRORLEVEL.

setlocal EnableExtensions
rem Settings: edit them here, or set them in the environment (one set there
rem is kept). The file names are those in BOARD.
if not defined BOARD set BOARD=C:\BBS
if not defined CONTROL set CONTROL=MSGAREA.CTL
if not defined NEW set NEW=MSGAREA.NEW
if not defined OLD set OLD=MSGAREA.OLD
if not defined SQUISH set SQUISH=C:\SQUISH\SQUISH.CFG
if not defined LOGDIR set LOGDIR=C:\BBS\LOG
if not defined BACKUPDIR set BACKUPDIR=C:\BBS\BACKUP
if not defined KEEP set KEEP=7
if not defined KEEP_LOGS set KEEP_LOGS=60
rem The program, if it is not on the PATH (C:\TARNVEL\tarnvel.exe, say).
if not defined TARNVEL set TARNVEL=tarnvel
rem The command that compiles the control file into the BBS's area data
rem (the BBS's own control-file compiler, as its manual gives it), run in
rem BOARD; empty: none is run.
if not defined COMPILE set COMPILE=

rem The date and time of the run as the system writes them, made fit for a
rem file name: "Tue 12/22/2026" and " 4:30:00.00" give
rem "Tue_12-22-2026_04-30-00-00". STAMP, when set, names the run instead.
set D=%DATE: =_%
set D=%D:/=-%
set D=%D:.=-%
set T=%TIME: =0%
set T=%T::=-%
set T=%T:.=-%
set T=%T:,=-%
if not defined STAMP set STAMP=%D%_%T%

rem A folder of the job's own for what cmd and the programs keep while it
rem runs (Wine's cmd leaves a file there behind every for /f that reads a
rem command's output), removed at every end.
set JOBTEMP=%TEMP%\nightly-kill.%RANDOM%%RANDOM%%RANDOM%
mkdir "%JOBTEMP%" 2>NUL
if not exist "%JOBTEMP%\" goto notemp
set TEMP=%JOBTEMP%
set TMP=%JOBTEMP%
rem Who runs the job, as dir /q names owners.
set ME=
for /f "delims=" %%U in ('whoami') do if not defined ME set ME=%%U
if not defined ME goto noname

for %%I in ("%BOARD%\.") do set HERE=%%~fI
cd /d "%BOARD%"
if /i not "%CD%"=="%HERE%" goto noboard
call :owndir "%LOGDIR%"
if errorlevel 1 goto quit
call :owndir "%BACKUPDIR%"
if errorlevel 1 goto quit
rem A name of its own for each run, even for two with the same stamp.
set RUN=%STAMP%
set N=1
:name
if not exist "%LOGDIR%\KILL_%RUN%.LOG" goto named
set /a N+=1
set RUN=%STAMP%_%N%
goto name
:named
set LOG=%LOGDIR%\KILL_%RUN%.LOG
set BACKUP=%BACKUPDIR%\MSGAREA_%RUN%.CTL

>"%LOG%" echo nightly-kill: run of %DATE% %TIME%: tarnvel -Kill on %CONTROL%
if not exist "%LOG%" goto nolog
if exist "%NEW%" del "%NEW%"
if exist "%NEW%" goto stalenew
"%TARNVEL%" -Kill "-M%CONTROL%" "-T%SQUISH%" "-O%NEW%" <NUL >>"%LOG%" 2>&1
if errorlevel 1 goto status
if not errorlevel 0 goto status
rem How the run ended is in the final screen, which is all the log holds
rem so far besides the first line. (find, not findstr: Wine's findstr is a
rem stub that finds everything.)
find "No areas changed, or no areas found." <"%LOG%" >NUL
if not errorlevel 1 goto nochange
find "Tarnvel altered " <"%LOG%" >NUL
if errorlevel 1 goto nosuccess
if not exist "%NEW%" goto nonew
rem Nothing is read from or done with a file that is not the run's own.
call :ownfile "%NEW%"
if errorlevel 1 goto notown
for %%F in ("%NEW%") do if %%~zF==0 goto nonew

>>"%LOG%" echo nightly-kill: the warnings in the new file:
find ";WARNING" <"%NEW%" >>"%LOG%"
>>"%LOG%" echo nightly-kill: what changed (fc %CONTROL% %NEW%):
fc "%CONTROL%" "%NEW%" >>"%LOG%"

rem The old file is kept, as a new file, and the new one takes its name.
if exist "%BACKUP%" goto nobackup
copy "%CONTROL%" "%BACKUP%" >NUL
if not exist "%BACKUP%" goto nobackup
for %%A in ("%CONTROL%") do for %%B in ("%BACKUP%") do (
  if not %%~zA==%%~zB goto nobackup
)
call :install
if errorlevel 1 goto norename
>>"%LOG%" echo nightly-kill: %CONTROL% replaced
>>"%LOG%" echo nightly-kill: old %CONTROL% kept as %BACKUP%
rem The newest backups stay (they keep the date of the file they copied,
rem so the newest version comes first).
call :prune "%BACKUPDIR%" "MSGAREA_*.CTL" %KEEP%

if not defined COMPILE goto done
>>"%LOG%" echo nightly-kill: compiling: %COMPILE%
call %COMPILE% >>"%LOG%" 2>&1
if errorlevel 1 goto compilefailed
if not errorlevel 0 goto compilefailed
goto done

:compilefailed
if exist "%NEW%" goto noputback
copy "%BACKUP%" "%NEW%" >NUL
if not exist "%NEW%" goto noputback
for %%A in ("%BACKUP%") do for %%B in ("%NEW%") do (
  if not %%~zA==%%~zB goto noputback
)
call :install
if errorlevel 1 goto noputback
call %COMPILE% >>"%LOG%" 2>&1
set REASON=the compiler failed on the new %CONTROL%; the old one is back
goto fail
:noputback
set REASON=the compiler failed, and %BACKUP% cannot be put back
goto fail

:done
call :prune "%LOGDIR%" "KILL_*.LOG" %KEEP_LOGS%
>>"%LOG%" echo nightly-kill: done
rmdir /s /q "%JOBTEMP%"
exit /b 0

:nochange
call :prune "%LOGDIR%" "KILL_*.LOG" %KEEP_LOGS%
>>"%LOG%" echo nightly-kill: nothing to change; %CONTROL% left as it was
rmdir /s /q "%JOBTEMP%"
exit /b 0

:status
set REASON=tarnvel ended with status %ERRORLEVEL%; %CONTROL% left as it was
goto fail
:stalenew
set REASON=cannot remove an old %NEW%; %CONTROL% left as it was
goto fail
:nosuccess
set REASON=no success line from tarnvel; %CONTROL% left as it was
goto fail
:nonew
set REASON=tarnvel wrote no %NEW%; %CONTROL% left as it was
goto fail
:notown
set REASON=%NEW% is not tarnvel's (a folder, a link, or another user's);
set REASON=%REASON% %CONTROL% left as it was
goto fail
:nobackup
set REASON=no backup made; %CONTROL% left as it was
goto fail
:norename
set REASON=cannot rename %NEW% to %CONTROL%; %CONTROL% left as it was
if exist "%CONTROL%" goto fail
set REASON=cannot rename %NEW% or %OLD% to %CONTROL%; copy %BACKUP% to it
goto fail

:fail
call :ownfile "%NEW%"
if not errorlevel 1 del "%NEW%"
>>"%LOG%" echo nightly-kill: %REASON%
echo nightly-kill: %REASON%
echo nightly-kill: see %LOG%
rmdir /s /q "%JOBTEMP%"
exit /b 1

rem Before there is a log.
:notemp
echo nightly-kill: cannot make the folder %JOBTEMP%
exit /b 1
:noname
set REASON=whoami names no user
goto quit
:noboard
set REASON=cannot change to the directory %BOARD%
goto quit
:nolog
set REASON=cannot write %LOG%
:quit
echo nightly-kill: %REASON%
rmdir /s /q "%JOBTEMP%"
exit /b 1

rem Makes folder %1 if it is missing; sets REASON and ends with ERRORLEVEL 1
rem unless it is a folder of the running user's own, and not a link.
:owndir
if exist "%~1\" goto ownlook
if exist "%~1" goto ownnotdir
mkdir "%~1" 2>NUL
if not exist "%~1\" goto ownnomake
:ownlook
set ATTR=
for %%D in ("%~1") do set ATTR=%%~aD
if not "%ATTR:~0,1%"=="d" goto ownnotdir
if not "%ATTR:l=%"=="%ATTR%" goto ownlink
rem The owner stands after "<DIR>" on the line of its "." entry, the first.
set REST=
for /f "tokens=1,* delims=>" %%A in ('dir /q /a:d "%~1" ^| find "<DIR>"') do (
  if not defined REST set "REST= %%B "
)
if not defined REST goto ownother
set OWNED=
call :namesme "%REST%"
if not defined OWNED goto ownother
exit /b 0
:ownnotdir
set REASON=%~1 is not a directory; nothing done
exit /b 1
:ownnomake
set REASON=cannot make the directory %~1
exit /b 1
:ownlink
set REASON=%~1 is a link, not a directory of its own; nothing done
exit /b 1
:ownother
set REASON=%~1 belongs to another user; nothing done
exit /b 1

rem Ends with ERRORLEVEL 0 when %1 is a file of the running user's own, not
rem a folder and not a link; else 1. (The names are compared by cmd, which
rem takes no notice of case as Windows does; Wine's find knows no /i.)
:ownfile
if not exist "%~1" exit /b 1
set ATTR=
for %%F in ("%~1") do set ATTR=%%~aF
if "%ATTR:~0,1%"=="d" exit /b 1
if not "%ATTR:l=%"=="%ATTR%" exit /b 1
set OWNED=
for /f "delims=" %%L in ('dir /q /a:-d "%~1" 2^>NUL') do call :namesme "%%L"
if not defined OWNED exit /b 1
exit /b 0
rem Sets OWNED when line %1 names the running user between blanks.
:namesme
set "LINE= %~1 "
call set "AFTER=%%LINE:* %ME% =%%"
if not "%AFTER%"=="%LINE%" set OWNED=1
exit /b 0

rem Puts NEW in the place of CONTROL; or leaves CONTROL as it was, and ends
rem with ERRORLEVEL 1.
:install
if exist "%OLD%" del "%OLD%"
if exist "%OLD%" exit /b 1
ren "%CONTROL%" "%OLD%"
if not exist "%OLD%" exit /b 1
ren "%NEW%" "%CONTROL%"
if exist "%NEW%" goto installback
if not exist "%CONTROL%" goto installback
del "%OLD%"
exit /b 0
:installback
ren "%OLD%" "%CONTROL%"
exit /b 1

rem Keeps the newest %3 of the files %2 in directory %1. The list goes to a
rem file there: Wine's cmd leaves a file in TEMP behind every for /f that
rem reads a command's output.
:prune
if not exist "%~1\%~2" exit /b 0
dir /b /a-d /o-d "%~1\%~2" >"%~1\NEWEST.LST"
for /f "usebackq skip=%~3 delims=" %%F in ("%~1\NEWEST.LST") do (
  del "%~1\%%F"
)
del "%~1\NEWEST.LST"
exit /b 0
