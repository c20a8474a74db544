@echo off
echo Thank you for installing Tolvane Sample Notes.
