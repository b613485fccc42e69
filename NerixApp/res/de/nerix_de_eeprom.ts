<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Hex Files (*.bin)|*.bin|</source>
        <translation>Hex-Dateien (*.bin)|*.bin|</translation>
    </message>
    <message>
        <source>Correction values files (*.cor)|*.cor|</source>
        <translation>Korrekturwertdateien (*.cor)|*.cor|</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>EEP</source>
        <translation>EEP</translation>
    </message>
    <message>
        <source>value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>factor</source>
        <translation>Faktor</translation>
    </message>
    <message>
        <source>all areas [0x00...0xFF]</source>
        <translation>alle Bereiche [0x00...0xFF]</translation>
    </message>
    <message>
        <source>main register [0x00...0x0D]</source>
        <translation>Hauptregister [0x00...0x0D]</translation>
    </message>
    <message>
        <source>additional register [0x0E...0x1F]</source>
        <translation>Zusatzregister [0x0E...0x1F]</translation>
    </message>
    <message>
        <source>unused area [0x20...0x33]</source>
        <translation>unbenutzter Bereich [0x20...0x33]</translation>
    </message>
    <message>
        <source>adjust [0x34...0x3B]</source>
        <translation>Abgleich [0x34...0x3B]</translation>
    </message>
    <message>
        <source>unused area [0x3C...0x9F]</source>
        <translation>unbenutzter Bereich [0x3C...0x9F]</translation>
    </message>
    <message>
        <source>coefficients 360 [0xA0...0xAF]</source>
        <translation>Koeffizienten 360 [0xA0...0xAF]</translation>
    </message>
    <message>
        <source>coefficients SC [0xB0...0xBF]</source>
        <translation>Koeffizienten SC [0xB0...0xBF]</translation>
    </message>
    <message>
        <source>Zy table [0xE0...0xFF]</source>
        <translation>Zy-Tabelle [0xE0...0xFF]</translation>
    </message>
    <message>
        <source>Activate SC correction</source>
        <translation>SC-Korrektur aktivieren</translation>
    </message>
    <message>
        <source>Deactivate SC correction</source>
        <translation>SC-Korrektur deaktivieren</translation>
    </message>
    <message>
        <source>Activate 360 correction</source>
        <translation>360-Korrektur aktivieren</translation>
    </message>
    <message>
        <source>Deactivate 360 correction</source>
        <translation>360-Korrektur deaktivieren</translation>
    </message>
    <message>
        <source>The interpolation rate must be divisible by 8!</source>
        <translation>Die Interpolationsrate muss durch 8 teilbar sein!</translation>
    </message>
    <message>
        <source>Error base interpolation rate</source>
        <translation>Fehler Basis-Interpolationsrate</translation>
    </message>
    <message>
        <source>The interpolation rates </source>
        <translation>Die Interpolationsraten </translation>
    </message>
    <message>
        <source>are not integer values.</source>
        <translation>sind keine ganzzahligen Werte.</translation>
    </message>
    <message>
        <source>Should the interpolation table be created anyway?</source>
        <translation>Soll die Interpolationstabelle trotzdem erstellt werden?</translation>
    </message>
    <message>
        <source>Warning for Zy divider values</source>
        <translation>Warnung für Zy-Teilerwerte</translation>
    </message>
    <message>
        <source>Next possible base interpolation rate: </source>
        <translation>Nächste mögliche Basis-Interpolationsrate: </translation>
    </message>
    <message>
        <source>The value must be between 4096 and 512!</source>
        <translation>Der Wert muss zwischen 4096 und 512 liegen!</translation>
    </message>
</context>
<context>
    <name>CConfigPageEEPROMDlg</name>
    <message>
        <source>EEPROM</source>
        <translation>EEPROM</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validieren</translation>
    </message>
    <message>
        <source>Invalidate</source>
        <translation>Invalidieren</translation>
    </message>
    <message>
        <source>Zy Table</source>
        <translation>Zy-Tabelle</translation>
    </message>
    <message>
        <source>interpolation rate</source>
        <translation>Interpolationsrate</translation>
    </message>
    <message>
        <source>Zy Table determine</source>
        <translation>Zy-Tabelle bestimmen</translation>
    </message>
    <message>
        <source>SC coefficients</source>
        <translation>SC-Koeffizienten</translation>
    </message>
    <message>
        <source>360 coefficients</source>
        <translation>360-Koeffizienten</translation>
    </message>
    <message>
        <source>display format</source>
        <translation>Anzeigeformat</translation>
    </message>
    <message>
        <source>dez</source>
        <translation>dez</translation>
    </message>
    <message>
        <source>hex</source>
        <translation>hex</translation>
    </message>
    <message>
        <source>SC invalidate</source>
        <translation>SC invalidieren</translation>
    </message>
    <message>
        <source>SC validate</source>
        <translation>SC validieren</translation>
    </message>
    <message>
        <source>360 invalidate</source>
        <translation>360 invalidieren</translation>
    </message>
    <message>
        <source>360 validate</source>
        <translation>360 validieren</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>The file cannot be read or ends before the chosen area: nothing was imported.</source>
        <translation>Die Datei ist nicht lesbar oder endet vor dem gewählten Bereich: es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>The coefficient file cannot be read: the values stay as they are.</source>
        <translation>Die Koeffizientendatei ist nicht lesbar: die Werte bleiben unverändert.</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Die Datei konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>CEEPROMProgressDlg</name>
    <message>
        <source>EEPROM operation pending, please wait...</source>
        <translation>EEPROM-Operation in Bearbeitung, bitte warten...</translation>
    </message>
</context>
</TS>
