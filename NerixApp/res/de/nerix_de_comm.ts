<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>The output has been configured successfully.</source>
        <translation>Der Ausgang wurde erfolgreich konfiguriert.</translation>
    </message>
    <message>
        <source>Error while setting the output occurred!</source>
        <translation>Beim Setzen des Ausgangs ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>The output has been configured successfully. Please perform a reset!</source>
        <translation>Der Ausgang wurde erfolgreich konfiguriert. Bitte führen Sie einen Reset durch!</translation>
    </message>
    <message>
        <source>SPI signal are output with 5V level</source>
        <translation>SPI-Signale werden mit 5-V-Pegel ausgegeben</translation>
    </message>
    <message>
        <source>SPI signal are output with 3.3V level</source>
        <translation>SPI-Signale werden mit 3,3-V-Pegel ausgegeben</translation>
    </message>
    <message>
        <source>Switches the voltage output on the SPI connector.
Allows the power supply to the circuit via Portlet adapter.</source>
        <translation>Schaltet den Spannungsausgang am SPI-Stecker.
Ermöglicht die Spannungsversorgung der Schaltung über den Portlet-Adapter.</translation>
    </message>
    <message>
        <source>Config. Output Calvo</source>
        <translation>Konfig. Ausgang Calvo</translation>
    </message>
    <message>
        <source>Config. Output Nerix</source>
        <translation>Konfig. Ausgang Nerix</translation>
    </message>
</context>
<context>
    <name>CConfigPageCommunicationDlg</name>
    <message>
        <source>Interface SPI</source>
        <translation>Schnittstelle SPI</translation>
    </message>
    <message>
        <source>Clock-Divisor:</source>
        <translation>Takt-Teiler:</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Hardware-Address:</source>
        <translation>Hardware-Adresse:</translation>
    </message>
    <message>
        <source>Multi-Slave</source>
        <translation>Multi-Slave</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>Wait after RD0:</source>
        <translation>Warten nach RD0:</translation>
    </message>
    <message>
        <source>Warning: Setting can lead to incorrect measurements!!</source>
        <translation>Warnung: Die Einstellung kann zu fehlerhaften Messungen führen!!</translation>
    </message>
    <message>
        <source>Config. Output</source>
        <translation>Konfig. Ausgang</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
</context>
<context>
    <name>CConfigPortlet2Dlg</name>
    <message>
        <source>Configuration Portlet v.2</source>
        <translation>Konfiguration Portlet v.2</translation>
    </message>
    <message>
        <source>5V SPI</source>
        <translation>5V SPI</translation>
    </message>
    <message>
        <source>3.3V SPI</source>
        <translation>3,3V SPI</translation>
    </message>
    <message>
        <source>Activate power supply over USB</source>
        <translation>Spannungsversorgung über USB aktivieren</translation>
    </message>
</context>
</TS>
