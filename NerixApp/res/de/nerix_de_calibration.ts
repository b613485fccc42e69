<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>The recording %1 was not read: it is no regular file or it is larger than 128 MByte.</source>
        <translation>Die Aufzeichnung %1 wurde nicht gelesen: Sie ist keine reguläre Datei oder sie ist größer als 128 MByte.</translation>
    </message>
    <message>
        <source>Number of periods</source>
        <translation>Anzahl der Perioden</translation>
    </message>
    <message>
        <source>The number of found periods is too small.&#xd;
Should the SC coefficients still be determined?</source>
        <translation>Die Anzahl der gefundenen Perioden ist zu klein.&#xd;
Sollen die SC-Koeffizienten trotzdem bestimmt werden?</translation>
    </message>
    <message>
        <source>&#xd;
&#xd;
- found periods: </source>
        <translation>&#xd;
&#xd;
- gefundene Perioden: </translation>
    </message>
    <message>
        <source>&#xd;
- minimum number of periods: </source>
        <translation>&#xd;
- Mindestanzahl der Perioden: </translation>
    </message>
    <message>
        <source>The number of measured values per period is too low.&#xd;
The input frequency should be between 1 and 5Hz.&#xd;
Should the SC coefficients still be determined?</source>
        <translation>Die Anzahl der Messwerte pro Periode ist zu klein.&#xd;
Die Eingangsfrequenz sollte zwischen 1 und 5Hz liegen.&#xd;
Sollen die SC-Koeffizienten trotzdem bestimmt werden?</translation>
    </message>
    <message>
        <source>&#xd;
&#xd;
- Number of measured values: </source>
        <translation>&#xd;
&#xd;
- Anzahl der Messwerte: </translation>
    </message>
    <message>
        <source>&#xd;
- minimum number of measured values: </source>
        <translation>&#xd;
- Mindestanzahl der Messwerte: </translation>
    </message>
    <message>
        <source>Number of measured values</source>
        <translation>Anzahl der Messwerte</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>Determine coefficients for 360 °</source>
        <translation>Koeffizienten für 360 ° bestimmen</translation>
    </message>
    <message>
        <source>Determine coefficients for SC</source>
        <translation>Koeffizienten für SC bestimmen</translation>
    </message>
    <message>
        <source>Create signals</source>
        <translation>Signale erzeugen</translation>
    </message>
    <message>
        <source>--Coefficients--</source>
        <translation>--Koeffizienten--</translation>
    </message>
    <message>
        <source>find periods</source>
        <translation>Perioden suchen</translation>
    </message>
    <message>
        <source>Number of found periods: </source>
        <translation>Anzahl gefundener Perioden: </translation>
    </message>
    <message>
        <source>Number of used periods: </source>
        <translation>Anzahl verwendeter Perioden: </translation>
    </message>
    <message>
        <source>Determined frequency: </source>
        <translation>Ermittelte Frequenz: </translation>
    </message>
    <message>
        <source>error timeout [errorcode 600]</source>
        <translation>Fehler Zeitüberschreitung [Fehlercode 600]</translation>
    </message>
    <message>
        <source>error number of Periods [errorcode 601]</source>
        <translation>Fehler Anzahl der Perioden [Fehlercode 601]</translation>
    </message>
    <message>
        <source>error measured values per period [errorcode 602]</source>
        <translation>Fehler Messwerte pro Periode [Fehlercode 602]</translation>
    </message>
    <message>
        <source>error fit [errorcode 603]</source>
        <translation>Fehler Ausgleichsrechnung [Fehlercode 603]</translation>
    </message>
    <message>
        <source>The coefficient area holds the terms up to degree 3: the terms of degree 4 and 5 are not stored.</source>
        <translation>Der Koeffizientenbereich fasst die Terme bis zum Grad 3: die Terme vom Grad 4 und 5 werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The coefficient file could not be written: </source>
        <translation>Die Koeffizientendatei konnte nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>The fit result file could not be read: </source>
        <translation>Die Ergebnisdatei der Ausgleichsrechnung konnte nicht gelesen werden: </translation>
    </message>
    <message>
        <source>The IC could not be restarted.</source>
        <translation>Der IC konnte nicht neu gestartet werden.</translation>
    </message>
    <message>
        <source>Export-Dateien (*.csv)|*.csv|</source>
        <translation>Export-Dateien (*.csv)|*.csv|</translation>
    </message>
    <message>
        <source> -&gt; Read data from stream</source>
        <translation> -&gt; Daten aus dem Stream lesen</translation>
    </message>
    <message>
        <source> -&gt;  Read data from register</source>
        <translation> -&gt;  Daten aus dem Register lesen</translation>
    </message>
    <message>
        <source>Calibration completed successfully.</source>
        <translation>Kalibrierung erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>Period length and stream length is determined.</source>
        <translation>Periodenlänge und Streamlänge werden bestimmt.</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Lmmin</source>
        <translation>Lmmin</translation>
    </message>
    <message>
        <source>error reading the IC [errorcode 608]</source>
        <translation>Fehler beim Lesen des IC [Fehlercode 608]</translation>
    </message>
    <message>
        <source>The calibration was cancelled.</source>
        <translation>Die Kalibrierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The 360° correction determines no coefficients.</source>
        <translation>Die 360°-Korrektur bestimmt keine Koeffizienten.</translation>
    </message>
    <message>
        <source>The recording holds no angle PHI1 of the IC: the count&apos;s phase is taken as 0.</source>
        <translation>Die Aufzeichnung enthält keinen Winkel PHI1 des ICs: die Phase des Zählers wird als 0 angenommen.</translation>
    </message>
    <message>
        <source>The count&apos;s phase, measured at the IC: %1 of a period.</source>
        <translation>Die Phase des Zählers, am IC gemessen: %1 einer Periode.</translation>
    </message>
    <message>
        <source>The count&apos;s phase from the angles PHI1 of the recording: %1 of a period (the angles scatter around it by %2 of a period).</source>
        <translation>Die Phase des Zählers aus den Winkeln PHI1 der Aufzeichnung: %1 einer Periode (die Winkel streuen um %2 einer Periode darum).</translation>
    </message>
    <message>
        <source>Periods left out for a pause in the recording: </source>
        <translation>Wegen einer Pause in der Aufzeichnung ausgelassene Perioden: </translation>
    </message>
    <message>
        <source>The 360° coefficients are determined and stored.</source>
        <translation>Die 360°-Koeffizienten sind bestimmt und gespeichert.</translation>
    </message>
    <message>
        <source>The SC coefficients are stored.</source>
        <translation>Die SC-Koeffizienten sind gespeichert.</translation>
    </message>
    <message>
        <source>The coefficient file is written: </source>
        <translation>Die Koeffizientendatei ist geschrieben: </translation>
    </message>
    <message>
        <source>The IC&apos;s ZZahl (CFG4): the signal periods per revolution the 360° correction works with. It is read from the IC; change it on the Expert page.</source>
        <translation>Die ZZahl des ICs (CFG4): die Signalperioden je Umdrehung, mit denen die 360°-Korrektur rechnet. Sie wird aus dem IC gelesen; ändern Sie sie auf der Seite Expert.</translation>
    </message>
    <message>
        <source>The IC&apos;s interpolation base rate, of which the IRATE list&apos;s custom rates are halves. It is read from the IC&apos;s EEPROM; change it with the Zy table of the EEPROM page.</source>
        <translation>Die Interpolationsbasisrate des ICs, deren Hälften die eigenen Raten der IRATE-Liste sind. Sie wird aus dem EEPROM des ICs gelesen; ändern Sie sie mit der Zy-Tabelle der Seite EEPROM.</translation>
    </message>
</context>
<context>
    <name>CNerixCalibration360SCDlg</name>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>execute 360° correction</source>
        <translation>360°-Korrektur ausführen</translation>
    </message>
    <message>
        <source>execute sin/cos correction</source>
        <translation>Sin/Cos-Korrektur ausführen</translation>
    </message>
    <message>
        <source>ZZahl</source>
        <translation>ZZahl</translation>
    </message>
    <message>
        <source>IRATE</source>
        <translation>IRATE</translation>
    </message>
    <message>
        <source>order for 360° correction</source>
        <translation>Ordnung 360°-Korrektur</translation>
    </message>
    <message>
        <source>order for sin / cos correction</source>
        <translation>Ordnung Sin/Cos-Korrektur</translation>
    </message>
    <message>
        <source>Interpolation basis rate</source>
        <translation>Interpolationsbasisrate</translation>
    </message>
    <message>
        <source>input signal</source>
        <translation>Eingangssignal</translation>
    </message>
    <message>
        <source>count value</source>
        <translation>Zählerwert</translation>
    </message>
    <message>
        <source>ABZ</source>
        <translation>ABZ</translation>
    </message>
    <message>
        <source>Execute
(Stream)</source>
        <translation>Ausführen
(Stream)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CConfigPageKoeffAverageDlg</name>
    <message>
        <source>Average</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <source>% period tolerance</source>
        <translation>% Periodentoleranz</translation>
    </message>
</context>
<context>
    <name>CConfigPageKoeffSignalDlg</name>
    <message>
        <source>Setting ideal signal</source>
        <translation>Einstellung ideales Signal</translation>
    </message>
    <message>
        <source>negative PHI difference</source>
        <translation>negative PHI-Differenz</translation>
    </message>
    <message>
        <source>POSERR - POSERR average</source>
        <translation>POSERR - POSERR-Mittelwert</translation>
    </message>
</context>
<context>
    <name>CConfigPageKoeffLmminDlg</name>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Float constant</source>
        <translation>Gleitkommakonstante</translation>
    </message>
    <message>
        <source>status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Stepbound</source>
        <translation>Schrittgrenze</translation>
    </message>
    <message>
        <source>Maxcall</source>
        <translation>Max. Aufrufe</translation>
    </message>
    <message>
        <source>Scale Diag</source>
        <translation>Skal. Diag.</translation>
    </message>
    <message>
        <source>Printflags</source>
        <translation>Ausgabeflags</translation>
    </message>
    <message>
        <source>info</source>
        <translation>Info</translation>
    </message>
</context>
</TS>
