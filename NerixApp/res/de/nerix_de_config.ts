<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Sensor - Parameter</source>
        <translation>Sensor - Parameter</translation>
    </message>
    <message>
        <source>Produktion - Testing</source>
        <translation>Produktion - Test</translation>
    </message>
    <message>
        <source>Sensor - Expert</source>
        <translation>Sensor - Experte</translation>
    </message>
    <message>
        <source>Hardware - Communication</source>
        <translation>Hardware - Kommunikation</translation>
    </message>
    <message>
        <source>Sensor - EEPROM</source>
        <translation>Sensor - EEPROM</translation>
    </message>
    <message>
        <source>Error while reading the EEPROM occurred!</source>
        <translation>Beim Lesen des EEPROMs ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Error while writing the EEPROM occurred!</source>
        <translation>Beim Schreiben des EEPROMs ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Nerix Configuration</source>
        <translation>Nerix-Konfiguration</translation>
    </message>
    <message>
        <source>The EEPROM data are not consistent with those in the program.</source>
        <translation>Die EEPROM-Daten stimmen nicht mit denen im Programm überein.</translation>
    </message>
    <message>
        <source>The EEPROM data has been successfully verified.</source>
        <translation>Die EEPROM-Daten wurden erfolgreich verifiziert.</translation>
    </message>
    <message>
        <source>The EEPROM data has been successfully programmed.</source>
        <translation>Die EEPROM-Daten wurden erfolgreich programmiert.</translation>
    </message>
    <message>
        <source>The EEPROM data has been successfully read.</source>
        <translation>Die EEPROM-Daten wurden erfolgreich gelesen.</translation>
    </message>
    <message>
        <source>Software Display</source>
        <translation>Software - Anzeige</translation>
    </message>
    <message>
        <source>Software - Streaming</source>
        <translation>Software - Streaming</translation>
    </message>
    <message>
        <source>Hovik</source>
        <translation>Hovik</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Controller / DSP</source>
        <translation>Controller / DSP</translation>
    </message>
    <message>
        <source>Sensor adjust. 1</source>
        <translation>Sensorabgleich 1</translation>
    </message>
    <message>
        <source>Sensor adjust. 2</source>
        <translation>Sensorabgleich 2</translation>
    </message>
    <message>
        <source>Sensor adjust. Z</source>
        <translation>Sensorabgleich Z</translation>
    </message>
    <message>
        <source>1 Increment</source>
        <translation>1 Inkrement</translation>
    </message>
    <message>
        <source>4 Increments</source>
        <translation>4 Inkremente</translation>
    </message>
    <message>
        <source>disable</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>Interpolation rate</source>
        <translation>Interpolationsrate</translation>
    </message>
    <message>
        <source>Outputs (A/B/Z)</source>
        <translation>Ausgänge (A/B/Z)</translation>
    </message>
    <message>
        <source>Digital hysteresis</source>
        <translation>Digitale Hysterese</translation>
    </message>
    <message>
        <source>Input amplitude</source>
        <translation>Eingangsamplitude</translation>
    </message>
    <message>
        <source>Reference point width</source>
        <translation>Referenzpunktbreite</translation>
    </message>
</context>
<context>
    <name>CConfigDlg</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CConfigPageSensorDlg</name>
    <message>
        <source>Parameter CFG1/2 Register</source>
        <translation>Parameter CFG1/2-Register</translation>
    </message>
    <message>
        <source>Parameter CFG3 Register</source>
        <translation>Parameter CFG3-Register</translation>
    </message>
    <message>
        <source>Interpolation rate:</source>
        <translation>Interpolationsrate:</translation>
    </message>
    <message>
        <source>Outputs (A/B/Z):</source>
        <translation>Ausgänge (A/B/Z):</translation>
    </message>
    <message>
        <source>Digital hysteresis:</source>
        <translation>Digitale Hysterese:</translation>
    </message>
    <message>
        <source>Input amplitude:</source>
        <translation>Eingangsamplitude:</translation>
    </message>
    <message>
        <source>Reference point width:</source>
        <translation>Referenzpunktbreite:</translation>
    </message>
    <message>
        <source>EEPROM operation pending, please wait...</source>
        <translation>EEPROM-Operation in Bearbeitung, bitte warten...</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programmieren</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Verifizieren</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Write Reg.</source>
        <translation>Reg. schreiben</translation>
    </message>
    <message>
        <source>Read Reg.</source>
        <translation>Reg. lesen</translation>
    </message>
</context>
<context>
    <name>CConfigProgrammer</name>
    <message>
        <source>Error: </source>
        <translation>Fehler: </translation>
    </message>
</context>
</TS>
