<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Nerix Monitor

Nerix
Filetyp Nerix (*.Nerix)
.Nerix
Nerix.Document
Nerix.Document</source>
        <translation>Nerix Monitor

Nerix
Dateityp Nerix (*.Nerix)
.Nerix
Nerix.Document
Nerix.Document</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>No device found</source>
        <translation>Kein Gerät gefunden</translation>
    </message>
    <message>
        <source>NerixFiles (*.Nerix)|*.Nerix|All Files (*.*)|*.*|</source>
        <translation>Nerix-Dateien (*.Nerix)|*.Nerix|Alle Dateien (*.*)|*.*|</translation>
    </message>
    <message>
        <source>times</source>
        <translation>fach</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Ink</translation>
    </message>
    <message>
        <source>Nerix</source>
        <translation>Nerix</translation>
    </message>
</context>
<context>
    <name>CDebugWinDlg</name>
    <message>
        <source>Nerix - Debug window</source>
        <translation>Nerix - Debugfenster</translation>
    </message>
    <message>
        <source>PC Program</source>
        <translation>PC-Programm</translation>
    </message>
    <message>
        <source>Nerix</source>
        <translation>Nerix</translation>
    </message>
    <message>
        <source>filter:</source>
        <translation>Filter:</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>Debug Level</source>
        <translation>Debug-Level</translation>
    </message>
    <message>
        <source>All debug expenses [0]</source>
        <translation>Alle Debugausgaben [0]</translation>
    </message>
    <message>
        <source>Error [1]</source>
        <translation>Fehler [1]</translation>
    </message>
    <message>
        <source>Note [2]</source>
        <translation>Hinweise [2]</translation>
    </message>
    <message>
        <source>Return values [3]</source>
        <translation>Rückgabewerte [3]</translation>
    </message>
    <message>
        <source>Measurement value [4]</source>
        <translation>Messwerte [4]</translation>
    </message>
    <message>
        <source>Warnings [5]</source>
        <translation>Warnungen [5]</translation>
    </message>
    <message>
        <source>No expenses [6]</source>
        <translation>Keine Ausgaben [6]</translation>
    </message>
    <message>
        <source>Program flow [7]</source>
        <translation>Programmablauf [7]</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Last File</source>
        <translation>Letzte Datei</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>&amp;Open Debugging Window</source>
        <translation>Debugfenster ö&amp;ffnen</translation>
    </message>
</context>
</TS>
