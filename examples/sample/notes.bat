@echo off
echo Your notes:
type "%~dp0Data\notes.txt"
pause
