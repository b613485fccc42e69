<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>StringTable</name>
    <message>
        <source>Adjust0</source>
        <translation>Abgleich0</translation>
    </message>
    <message>
        <source>Adjust1</source>
        <translation>Abgleich1</translation>
    </message>
    <message>
        <source>Adjust2</source>
        <translation>Abgleich2</translation>
    </message>
    <message>
        <source>Adjust3</source>
        <translation>Abgleich3</translation>
    </message>
    <message>
        <source>EEPTEST</source>
        <translation>EEPTEST</translation>
    </message>
    <message>
        <source>EEPDURA</source>
        <translation>EEPDURA</translation>
    </message>
    <message>
        <source>Hovik</source>
        <translation>Hovik</translation>
    </message>
    <message>
        <source>TM</source>
        <translation>TM</translation>
    </message>
    <message>
        <source>activate</source>
        <translation>aktivieren</translation>
    </message>
    <message>
        <source>deactivate</source>
        <translation>deaktivieren</translation>
    </message>
</context>
<context>
    <name>CConfigPageHovikDlg</name>
    <message>
        <source>Register</source>
        <translation>Register</translation>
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
        <source>SPI Read/Write 16</source>
        <translation>SPI Lesen/Schreiben 16</translation>
    </message>
    <message>
        <source>Register SPI Chanal B</source>
        <translation>Register SPI Kanal B</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>Umschalten</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Test mode</source>
        <translation>Testmodus</translation>
    </message>
    <message>
        <source>Register:</source>
        <translation>Register:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Daten:</translation>
    </message>
</context>
<context>
    <name>CConfigPageTestAdjustDlg</name>
    <message>
        <source>Read EEPROM</source>
        <translation>EEPROM lesen</translation>
    </message>
    <message>
        <source>Write EEPROM</source>
        <translation>EEPROM schreiben</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Verifizieren</translation>
    </message>
    <message>
        <source>Read register</source>
        <translation>Register lesen</translation>
    </message>
    <message>
        <source>Write register</source>
        <translation>Register schreiben</translation>
    </message>
</context>
</TS>
