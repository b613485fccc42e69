<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Streaming Files (*.dat)|*.dat|</source>
        <translation>Streaming-Dateien (*.dat)|*.dat|</translation>
    </message>
    <message>
        <source>Please select a directory for the streaming file.</source>
        <translation>Bitte wählen Sie ein Verzeichnis für die Streaming-Datei.</translation>
    </message>
</context>
<context>
    <name>CConfigPageDisplayDlg</name>
    <message>
        <source>Measured value display</source>
        <translation>Messwertanzeige</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Conversion:</source>
        <translation>Umrechnung:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>Display all warnings and messages again</source>
        <translation>Alle Warnungen und Meldungen wieder anzeigen</translation>
    </message>
</context>
<context>
    <name>CConfigPageStreamingDlg</name>
    <message>
        <source>Target directory:</source>
        <translation>Zielverzeichnis:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Max. size:</source>
        <translation>Max. Größe:</translation>
    </message>
    <message>
        <source>Samples (= xx MByte)</source>
        <translation>Abtastwerte (= xx MByte)</translation>
    </message>
    <message>
        <source>Fill level:</source>
        <translation>Füllstand:</translation>
    </message>
    <message>
        <source>Reset stream</source>
        <translation>Stream zurücksetzen</translation>
    </message>
    <message>
        <source>Import stream...</source>
        <translation>Stream importieren...</translation>
    </message>
    <message>
        <source>Samples (= %.2f MByte)</source>
        <translation>Abtastwerte (= %.2f MByte)</translation>
    </message>
    <message>
        <source>%d Samples (= %.2f MByte)</source>
        <translation>%d Abtastwerte (= %.2f MByte)</translation>
    </message>
</context>
</TS>
