<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>The stream file %1 is in use by another instance of the program.
The measurement is not started.</source>
        <translation>Die Stream-Datei %1 wird von einer anderen Instanz des Programms benutzt.
Die Messung wird nicht gestartet.</translation>
    </message>
    <message>
        <source>The stream file %1 could not be written.
The measurement was stopped.</source>
        <translation>Die Stream-Datei %1 konnte nicht geschrieben werden.
Die Messung wurde angehalten.</translation>
    </message>
    <message>
        <source>The settings file %1 was not read: it is no regular file or it is too large.
The program starts with default settings and leaves that file as it is.</source>
        <translation>Die Einstellungsdatei %1 wurde nicht gelesen: Sie ist keine reguläre Datei oder sie ist zu groß.
Das Programm startet mit Standardeinstellungen und lässt diese Datei unverändert.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>The stream file %1 could not be written.
Nothing was imported; the stream keeps its recording.</source>
        <translation>Die Stream-Datei %1 konnte nicht geschrieben werden.
Es wurde nichts importiert; der Stream behält seine Aufzeichnung.</translation>
    </message>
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
    <message>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>The current document was created with an earlier
version of the program. If you save this document now,
it can only be opened with the current program version.

Do you want to save this document now?</source>
        <translation>Das aktuelle Dokument wurde mit einer früheren
Version des Programms erstellt. Wenn Sie dieses Dokument jetzt speichern,
kann es nur noch mit der aktuellen Programmversion geöffnet werden.

Möchten Sie dieses Dokument jetzt speichern?</translation>
    </message>
    <message>
        <source>Sine ADC</source>
        <translation>Sinus ADC</translation>
    </message>
    <message>
        <source>Sine Offset</source>
        <translation>Sinus Offset</translation>
    </message>
    <message>
        <source>Sine Gain</source>
        <translation>Sinus Verstärkung</translation>
    </message>
    <message>
        <source>Absolute X/Y</source>
        <translation>Betrag X/Y</translation>
    </message>
    <message>
        <source>Sine corr. ADC</source>
        <translation>Sinus korr. ADC</translation>
    </message>
    <message>
        <source>Cosine  ADC</source>
        <translation>Kosinus  ADC</translation>
    </message>
    <message>
        <source>Cosine  Offset</source>
        <translation>Kosinus  Offset</translation>
    </message>
    <message>
        <source>Cosine  Gain</source>
        <translation>Kosinus  Verstärkung</translation>
    </message>
    <message>
        <source>Cosine  corr. ADC</source>
        <translation>Kosinus  korr. ADC</translation>
    </message>
    <message>
        <source>Difference Count value</source>
        <translation>Differenz Zählerwert</translation>
    </message>
    <message>
        <source>Meas. value</source>
        <translation>Messwert</translation>
    </message>
    <message>
        <source>Count value</source>
        <translation>Zählerwert</translation>
    </message>
    <message>
        <source>Position data (single turn)</source>
        <translation>Positionsdaten (Singleturn)</translation>
    </message>
    <message>
        <source>Position data (multi turn)</source>
        <translation>Positionsdaten (Multiturn)</translation>
    </message>
    <message>
        <source>Phase (PHI1)</source>
        <translation>Phase (PHI1)</translation>
    </message>
    <message>
        <source>Vektor (BQ)</source>
        <translation>Vektor (BQ)</translation>
    </message>
    <message>
        <source>Phase (PHI2)</source>
        <translation>Phase (PHI2)</translation>
    </message>
    <message>
        <source>Difference Phase (DPHI)</source>
        <translation>Differenz Phase (DPHI)</translation>
    </message>
    <message>
        <source>The USB adapter could not be opened.</source>
        <translation>Der USB-Adapter konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>(Device in use)</source>
        <translation>(Gerät in Benutzung)</translation>
    </message>
    <message>
        <source>Serien number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>EEPROM area 34-3B has a value of 0xFFFF!
This value can lead to errors in the operation of the Nerix.
Should the value be written to the EEPROM?</source>
        <translation>EEPROM-Bereich 34-3B hat einen Wert von 0xFFFF!
Dieser Wert kann zu Fehlern im Betrieb des Nerix führen.
Soll der Wert in das EEPROM geschrieben werden?</translation>
    </message>
    <message>
        <source>Zy Measurement 1</source>
        <translation>Zy Messung 1</translation>
    </message>
    <message>
        <source>Zy Measurement 2</source>
        <translation>Zy Messung 2</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Dialog Bar</source>
        <translation>Dialogleiste</translation>
    </message>
    <message>
        <source>Reset count value</source>
        <translation>Zählerwert zurücksetzen</translation>
    </message>
    <message>
        <source>Reset controller</source>
        <translation>Regler zurücksetzen</translation>
    </message>
    <message>
        <source>Clear reference point</source>
        <translation>Referenzpunkt löschen</translation>
    </message>
    <message>
        <source>Transmit configuration and controller parameters in EEPROM</source>
        <translation>Konfiguration und Reglerparameter ins EEPROM übertragen</translation>
    </message>
    <message>
        <source>Do you want to read the parameters of the&#xd;
connected IC?</source>
        <translation>Wollen Sie die Parameter des&#xd;
angeschlossenen IC lesen?</translation>
    </message>
    <message>
        <source>Sensor-Parameter</source>
        <translation>Sensor-Parameter</translation>
    </message>
    <message>
        <source>Do not show this message again.</source>
        <translation>Diese Meldung nicht mehr anzeigen.</translation>
    </message>
    <message>
        <source>Do not ask again.</source>
        <translation>Nicht mehr fragen.</translation>
    </message>
    <message>
        <source>USB: Hovik - Pendro (Ver.1)  IC: Unknown</source>
        <translation>USB: Hovik - Pendro (Ver.1)  IC: Unbekannt</translation>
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
    <name>Title</name>
    <message>
        <source> - *** Adjust-Mode active ***</source>
        <translation> - *** Adjust-Modus aktiv ***</translation>
    </message>
    <message>
        <source> - *** Hovik-Mode active ***</source>
        <translation> - *** Hovik-Modus aktiv ***</translation>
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
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Menubar</source>
        <translation>&amp;Menüleiste</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>Dialog Bar</source>
        <translation>Dialogleiste</translation>
    </message>
    <message>
        <source>Configuration bar</source>
        <translation>Konfigurationsleiste</translation>
    </message>
    <message>
        <source>Zy Measurement 1</source>
        <translation>Zy Messung 1</translation>
    </message>
    <message>
        <source>Zy Measurement 2</source>
        <translation>Zy Messung 2</translation>
    </message>
    <message>
        <source>Register bar</source>
        <translation>Registerleiste</translation>
    </message>
    <message>
        <source>Reset Window Layout</source>
        <translation>Fensteranordnung zurücksetzen</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Standard colours</source>
        <translation>Standardfarben</translation>
    </message>
    <message>
        <source>Light colours</source>
        <translation>Helle Farben</translation>
    </message>
    <message>
        <source>Dark colours</source>
        <translation>Dunkle Farben</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Kommunikation</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Reset count value</source>
        <translation>Zählerwert zurücksetzen</translation>
    </message>
    <message>
        <source>Reset controller</source>
        <translation>Regler zurücksetzen</translation>
    </message>
    <message>
        <source>Clear reference point</source>
        <translation>Referenzpunkt löschen</translation>
    </message>
    <message>
        <source>Reset EEPROM</source>
        <translation>EEPROM zurücksetzen</translation>
    </message>
    <message>
        <source>Choose a SPI adapter...</source>
        <translation>SPI-Adapter auswählen...</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Oscilloscop...</source>
        <translation>Oszilloskop...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Configuration...</source>
        <translation>Konfiguration...</translation>
    </message>
    <message>
        <source>Calibration 360°/SC correction</source>
        <translation>Kalibrierung 360°/SC-Korrektur</translation>
    </message>
    <message>
        <source>Opens the calibration dialog for 360°/SC correction.</source>
        <translation>Öffnet den Kalibrierdialog für die 360°/SC-Korrektur.</translation>
    </message>
    <message>
        <source>Import SC coefficients</source>
        <translation>SC-Koeffizienten importieren</translation>
    </message>
    <message>
        <source>Export SC coefficients</source>
        <translation>SC-Koeffizienten exportieren</translation>
    </message>
    <message>
        <source>Import 360° coefficients</source>
        <translation>360°-Koeffizienten importieren</translation>
    </message>
    <message>
        <source>Export 360° coefficients</source>
        <translation>360°-Koeffizienten exportieren</translation>
    </message>
    <message>
        <source>Change Serial Number...</source>
        <translation>Seriennummer ändern...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Info about Nerix...</source>
        <translation>&amp;Info über Nerix...</translation>
    </message>
    <message>
        <source>S&amp;ave As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Oscilloscope</source>
        <translation>Oszilloskop</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>CDocumentEx</name>
    <message>
        <source>Failed to open document %1.</source>
        <translation>Das Dokument %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unexpected end of file while reading %1.</source>
        <translation>Unerwartetes Dateiende beim Lesen von %1.</translation>
    </message>
    <message>
        <source>Unexpected file format: %1.</source>
        <translation>Unerwartetes Dateiformat: %1.</translation>
    </message>
    <message>
        <source>%1 was written by a newer version of the program.</source>
        <translation>%1 wurde mit einer neueren Programmversion geschrieben.</translation>
    </message>
    <message>
        <source>Failed to save document %1.</source>
        <translation>Das Dokument %1 kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen in %1 speichern?</translation>
    </message>
</context>
<context>
    <name>CDeviceSelectDlg</name>
    <message>
        <source>Connected SPI adapter</source>
        <translation>Verbundener SPI-Adapter</translation>
    </message>
    <message>
        <source>Choose a SPI adapter</source>
        <translation>SPI-Adapter auswählen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CNerixDialogBar</name>
    <message>
        <source>Interface</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>ResCnt</source>
        <translation>ResCnt</translation>
    </message>
    <message>
        <source>ResCtrl</source>
        <translation>ResCtrl</translation>
    </message>
    <message>
        <source>ClrZ</source>
        <translation>ClrZ</translation>
    </message>
    <message>
        <source>WCfg</source>
        <translation>WCfg</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Intervall:</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>START/STOPP</source>
        <translation>START/STOPP</translation>
    </message>
    <message>
        <source>Register write/read</source>
        <translation>Register schreiben/lesen</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programmieren</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
</context>
<context>
    <name>CConfigDlg</name>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
</context>
<context>
    <name>CNerixCalibration360SCDlg</name>
    <message>
        <source>Calibration 360°/SC correction</source>
        <translation>Kalibrierung 360°/SC-Korrektur</translation>
    </message>
</context>
<context>
    <name>CNerixDoc</name>
    <message>
        <source>The stream file %1 cannot be created.
The measurement is not started.</source>
        <translation>Die Stream-Datei %1 kann nicht angelegt werden.
Die Messung wird nicht gestartet.</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
</context>
<context>
    <name>CNerixApp</name>
    <message>
        <source>    15 Samples/Div</source>
        <translation>    15 Abtastwerte/Div</translation>
    </message>
    <message>
        <source>    30 Samples/Div</source>
        <translation>    30 Abtastwerte/Div</translation>
    </message>
    <message>
        <source>    60 Samples/Div</source>
        <translation>    60 Abtastwerte/Div</translation>
    </message>
    <message>
        <source>  120 Samples/Div</source>
        <translation>  120 Abtastwerte/Div</translation>
    </message>
    <message>
        <source>  240 Samples/Div</source>
        <translation>  240 Abtastwerte/Div</translation>
    </message>
    <message>
        <source>  480 Samples/Div</source>
        <translation>  480 Abtastwerte/Div</translation>
    </message>
    <message>
        <source>    150 Samples</source>
        <translation>    150 Abtastwerte</translation>
    </message>
    <message>
        <source>    300 Samples</source>
        <translation>    300 Abtastwerte</translation>
    </message>
    <message>
        <source>    600 Samples</source>
        <translation>    600 Abtastwerte</translation>
    </message>
    <message>
        <source>  1200 Samples</source>
        <translation>  1200 Abtastwerte</translation>
    </message>
    <message>
        <source>  2400 Samples</source>
        <translation>  2400 Abtastwerte</translation>
    </message>
    <message>
        <source>  4800 Samples</source>
        <translation>  4800 Abtastwerte</translation>
    </message>
</context>
</TS>
