<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>https://www.hovik.example</source>
        <translation>https://www.hovik.example</translation>
    </message>
    <message>
        <source>Hovik Sensorik GmbH&#xd;
Werkstrasse 12&#xd;
70000 Musterstadt, Germany</source>
        <translation>Hovik Sensorik GmbH&#xd;
Werkstraße 12&#xd;
70000 Musterstadt, Deutschland</translation>
    </message>
    <message>
        <source>Measure data</source>
        <translation>Messdaten</translation>
    </message>
    <message>
        <source>Raw data</source>
        <translation>Rohdaten</translation>
    </message>
    <message>
        <source>SPI adapter</source>
        <translation>SPI-Adapter</translation>
    </message>
    <message>
        <source>connected IC</source>
        <translation>angeschlossener IC</translation>
    </message>
    <message>
        <source>info@hovik.example</source>
        <translation>info@hovik.example</translation>
    </message>
    <message>
        <source>Please select a directory for the export file.</source>
        <translation>Bitte wählen Sie ein Verzeichnis für die Exportdatei.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>\Nerix_Export</source>
        <translation>\Nerix_Export</translation>
    </message>
    <message>
        <source>Export data...</source>
        <translation>Daten werden exportiert...</translation>
    </message>
    <message>
        <source>The file %s already exists. Overwrite?</source>
        <translation>Die Datei %s existiert bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Export successfully completed.</source>
        <translation>Export erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>Cancel by user</source>
        <translation>Abbruch durch Benutzer</translation>
    </message>
    <message>
        <source>SC correction</source>
        <translation>SC-Korrektur</translation>
    </message>
    <message>
        <source>360° correction</source>
        <translation>360°-Korrektur</translation>
    </message>
    <message>
        <source>Should the periodic harmonic correction be activated?</source>
        <translation>Soll die periodische Oberwellenkorrektur aktiviert werden?</translation>
    </message>
    <message>
        <source>Should the position error correction be activated?</source>
        <translation>Soll die Positionsfehlerkorrektur aktiviert werden?</translation>
    </message>
    <message>
        <source>The export file %1 could not be created.</source>
        <translation>Die Exportdatei %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The export file %1 could not be written completely.</source>
        <translation>Die Exportdatei %1 konnte nicht vollständig geschrieben werden.</translation>
    </message>
    <message>
        <source>The existing file %1 was kept; nothing was exported.</source>
        <translation>Die vorhandene Datei %1 wurde beibehalten; es wurde nichts exportiert.</translation>
    </message>
    <message>
        <source>Reset the IC's EEPROM to the factory image? Every setting and coefficient stored in it is overwritten; only the serial number and product type are kept.</source>
        <translation>Das EEPROM des ICs auf das Werksabbild zurücksetzen? Alle darin gespeicherten Einstellungen und Koeffizienten werden überschrieben; nur Seriennummer und Produkttyp bleiben erhalten.</translation>
    </message>
    <message>
        <source>EEPROM word 4 (serial number and product type) could not be read. The EEPROM was not changed.</source>
        <translation>EEPROM-Wort 4 (Seriennummer und Produkttyp) konnte nicht gelesen werden. Das EEPROM wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The file %1 does not hold ten coefficients in range. Nothing was written to the IC.</source>
        <translation>Die Datei %1 enthält keine zehn gültigen Koeffizienten. Es wurde nichts in den IC geschrieben.</translation>
    </message>
    <message>
        <source>The coefficients could not be read from the EEPROM. No file was written.</source>
        <translation>Die Koeffizienten konnten nicht aus dem EEPROM gelesen werden. Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>EEPROM word 4 (serial number and product type) could not be read. It cannot be changed now.</source>
        <translation>EEPROM-Wort 4 (Seriennummer und Produkttyp) konnte nicht gelesen werden. Es kann jetzt nicht geändert werden.</translation>
    </message>
    <message>
        <source>The factory EEPROM image could not be loaded. The EEPROM was not changed.</source>
        <translation>Das Werksabbild des EEPROMs konnte nicht geladen werden. Das EEPROM wurde nicht verändert.</translation>
    </message>
</context>
<context>
    <name>CSerialNoDlg</name>
    <message>
        <source>Change Serial Number</source>
        <translation>Seriennummer ändern</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>Product Type:</source>
        <translation>Produkttyp:</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CExportDlg</name>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Overwrite files</source>
        <translation>Dateien überschreiben</translation>
    </message>
    <message>
        <source>Tabellenverarbeitung (.csv)</source>
        <translation>Tabellenverarbeitung (.csv)</translation>
    </message>
    <message>
        <source>MATLAB (.dat2)</source>
        <translation>MATLAB (.dat2)</translation>
    </message>
    <message>
        <source>Data type:</source>
        <translation>Datentyp:</translation>
    </message>
    <message>
        <source>Target directory:</source>
        <translation>Zielverzeichnis:</translation>
    </message>
    <message>
        <source>Output format:</source>
        <translation>Ausgabeformat:</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Program, Manufacturer und Device Information</source>
        <translation>Programm-, Hersteller- und Geräteinformationen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Information about the Program</source>
        <translation>Informationen zum Programm</translation>
    </message>
    <message>
        <source>Information about Manufacturer</source>
        <translation>Informationen zum Hersteller</translation>
    </message>
    <message>
        <source>Information about the Connected Device</source>
        <translation>Informationen zum angeschlossenen Gerät</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Another task is writing the EEPROM of the IC. Nothing was done: try again when it has ended.</source>
        <translation>Eine andere Aufgabe schreibt gerade das EEPROM des ICs. Es wurde nichts ausgeführt: bitte erneut versuchen, wenn sie beendet ist.</translation>
    </message>
    <message>
        <source>The test mode on the Hovik page is active and holds the EEPROM of the IC. Nothing was done: deactivate the test mode first.</source>
        <translation>Der Testmodus auf der Seite Hovik ist aktiv und hält das EEPROM des ICs. Es wurde nichts ausgeführt: bitte zuerst den Testmodus deaktivieren.</translation>
    </message>
</context>
</TS>
