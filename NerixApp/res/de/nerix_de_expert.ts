<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Gain value (CFG LDR2) is not defined!&#xd;
Value was set to 00.</source>
        <translation>Gainwert (CFG LDR2) ist nicht definiert!&#xd;
Wert wurde auf 00 gesetzt.</translation>
    </message>
    <message>
        <source>CFG1_L - GAIN&#xd;
&#xd;
Configuration of the  signal amplitude.</source>
        <translation>CFG1_L - GAIN&#xd;
&#xd;
Einstellung der Signalamplitude.</translation>
    </message>
    <message>
        <source>CFG2_H - TRGSLP&#xd;
&#xd;
FALL - A falling edge at pin TRG accepts the measured value into the trigger holding register.&#xd;
RISE - A rising edge at pin TRG accepts the measured value into the trigger holding registe.</source>
        <translation>CFG2_H - TRGSLP&#xd;
&#xd;
FALL - Eine fallende Flanke an Pin TRG übernimmt den Messwert in das Trigger-Halteregister.&#xd;
RISE - Eine steigende Flanke an Pin TRG übernimmt den Messwert in das Trigger-Halteregister.</translation>
    </message>
    <message>
        <source>CFG1_L - DH&#xd;
&#xd;
Threshold of the digital hysteresis.</source>
        <translation>CFG1_L - DH&#xd;
&#xd;
Schwelle der digitalen Hysterese.</translation>
    </message>
    <message>
        <source>CFG1_L - MODE&#xd;
&#xd;
Configuration of the outputs A, B and Z.</source>
        <translation>CFG1_L - MODE&#xd;
&#xd;
Einstellung der Ausgänge A, B und Z.</translation>
    </message>
    <message>
        <source>CFG3 - ZSIGNAL&#xd;
&#xd;
1 PULSE - The width of the zero signal Z is one increment = 1/4 period.&#xd;
4 PULSE - The width of the zero signal Z is four increments = 1 period.</source>
        <translation>CFG3 - ZSIGNAL&#xd;
&#xd;
1 PULSE - Die Breite des Nullsignals Z ist ein Inkrement = 1/4 Periode.&#xd;
4 PULSE - Die Breite des Nullsignals Z sind vier Inkremente = 1 Periode.</translation>
    </message>
    <message>
        <source>CFG1_L - IRATE&#xd;
&#xd;
Configuration of the interpolation rate.</source>
        <translation>CFG1_L - IRATE&#xd;
&#xd;
Einstellung der Interpolationsrate.</translation>
    </message>
    <message>
        <source>CFG1_L - TPP&#xd;
&#xd;
Configuration of the minimum edge interval.</source>
        <translation>CFG1_L - TPP&#xd;
&#xd;
Einstellung des minimalen Flankenabstands.</translation>
    </message>
    <message>
        <source>CFG1_H - TRI&#xd;
&#xd;
off - The behaviour of the signals A,B and Z is defined by the bit  HLD in case of error.&#xd;
on - The signals A,B and Z are high Z in case of error.</source>
        <translation>CFG1_H - TRI&#xd;
&#xd;
aus - Das Verhalten der Signale A, B und Z im Fehlerfall bestimmt das Bit HLD.&#xd;
ein - Die Signale A, B und Z sind im Fehlerfall hochohmig.</translation>
    </message>
    <message>
        <source>CFG1_H - ESOFF/ECOFF&#xd;
&#xd;
NONE - The detection of offset errors is deactivated.&#xd;
ACTIVE - The detection of offset errors is activated.&#xd;
STORE - The detection of offset errors is activated and errors are saved.</source>
        <translation>CFG1_H - ESOFF/ECOFF&#xd;
&#xd;
NONE - Die Erkennung von Offsetfehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von Offsetfehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von Offsetfehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>CFG1_H - ESGAIN/ECGAIN&#xd;
&#xd;
NONE - The detection of gain errors is deactivated.&#xd;
ACTIVE - The detection of gain errors is activated.&#xd;
STORE - The detection of gain errors is activated and errors are saved.</source>
        <translation>CFG1_H - ESGAIN/ECGAIN&#xd;
&#xd;
NONE - Die Erkennung von Verstärkungsfehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von Verstärkungsfehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von Verstärkungsfehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>CFG1_H - EFAST&#xd;
&#xd;
NONE - The detection of speed errors is deactivated.&#xd;
ACTIVE - The detection of speed errors is activated.&#xd;
STORE - The detection of speed errors is activated and errors are saved.</source>
        <translation>CFG1_H - EFAST&#xd;
&#xd;
NONE - Die Erkennung von Geschwindigkeitsfehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von Geschwindigkeitsfehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von Geschwindigkeitsfehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>CFG1_H - EABZ&#xd;
&#xd;
NONE - The detection of A/B/Z errors is deactivated.&#xd;
ACTIVE - The detection of A/B/Z errors is activated.&#xd;
STORE - The detection of A/B/Z errors is activated and errors are saved.</source>
        <translation>CFG1_H - EABZ&#xd;
&#xd;
NONE - Die Erkennung von A/B/Z-Fehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von A/B/Z-Fehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von A/B/Z-Fehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>CFG1_H - ESADC/ECADC&#xd;
&#xd;
NONE - The detection of ADC errors is deactivated.&#xd;
ACTIVE - The detection of ADC errors is activated.&#xd;
STORE - The detection of ADC errors is activated and errors are saved.</source>
        <translation>CFG1_H - ESADC/ECADC&#xd;
&#xd;
NONE - Die Erkennung von ADC-Fehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von ADC-Fehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von ADC-Fehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>CFG1_H - EVLOW&#xd;
&#xd;
NONE - The detection of vector errors is deactivated.&#xd;
ACTIVE - The detection of vector errors is activated.&#xd;
STORE - The detection of vector errors is activated and errors are saved.</source>
        <translation>CFG1_H - EVLOW&#xd;
&#xd;
NONE - Die Erkennung von Vektorfehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von Vektorfehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von Vektorfehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>CFG2_H - TEAN&#xd;
&#xd;
Teach function.</source>
        <translation>CFG2_H - TEAN&#xd;
&#xd;
Einlernfunktion.</translation>
    </message>
    <message>
        <source>CFG1_H - HLD&#xd;
&#xd;
off - The behaviour of the signals A,B and Z is not defined in case of error.&#xd;
on - The signals A,B and Z do not change in case of error; the level is maintained.</source>
        <translation>CFG1_H - HLD&#xd;
&#xd;
aus - Das Verhalten der Signale A, B und Z im Fehlerfall ist nicht festgelegt.&#xd;
ein - Die Signale A, B und Z ändern sich im Fehlerfall nicht; der Pegel bleibt erhalten.</translation>
    </message>
    <message>
        <source>CFG2 - PH&#xd;
&#xd;
Setting value of the  phase correction potentiometer. </source>
        <translation>CFG2 - PH&#xd;
&#xd;
Stellwert des Phasenkorrektur-Potentiometers.</translation>
    </message>
    <message>
        <source>CFG2 - OFFSCTL&#xd;
&#xd;
Configuration for the settling time of the offset controller.</source>
        <translation>CFG2 - OFFSCTL&#xd;
&#xd;
Einstellung der Einschwingzeit des Offsetreglers.</translation>
    </message>
    <message>
        <source>CFG2 - GAINCTL&#xd;
&#xd;
Configuration for the settling time of the gain controller.</source>
        <translation>CFG2 - GAINCTL&#xd;
&#xd;
Einstellung der Einschwingzeit des Verstärkungsreglers.</translation>
    </message>
    <message>
        <source>CFG2 - DISCTL&#xd;
&#xd;
Deaktivates the internal controller for gain and offset.</source>
        <translation>CFG2 - DISCTL&#xd;
&#xd;
Schaltet den internen Regler für Verstärkung und Offset ab.</translation>
    </message>
    <message>
        <source>CFG2 - ASYNC&#xd;
&#xd;
The data to be read are accepted into a 32-bit holding register synchronously to the internal sequence using the SPI word RD0/ST.</source>
        <translation>CFG2 - ASYNC&#xd;
&#xd;
Die zu lesenden Daten werden mit dem SPI-Wort RD0/ST synchron zum internen Ablauf in ein 32-Bit-Halteregister übernommen.</translation>
    </message>
    <message>
        <source>CFG2 - SYNC&#xd;
&#xd;
Displacement of an SPI read access relative to the sampling time.</source>
        <translation>CFG2 - SYNC&#xd;
&#xd;
Verschiebung eines SPI-Lesezugriffs gegenüber dem Abtastzeitpunkt.</translation>
    </message>
    <message>
        <source>CFG3 - VT&#xd;
&#xd;
Configuration of the time constant for the timer.</source>
        <translation>CFG3 - VT&#xd;
&#xd;
Einstellung der Zeitkonstante des Timers.</translation>
    </message>
    <message>
        <source>CFG3 - TIMER&#xd;
&#xd;
Configuration of the timer.</source>
        <translation>CFG3 - TIMER&#xd;
&#xd;
Einstellung des Timers.</translation>
    </message>
    <message>
        <source>CFG2 - PHBER&#xd;
&#xd;
off - The setting range of the phase correction potentiometer is± 5°.&#xd;
on - The setting range of the phase correction potentiometer is ± 10°.</source>
        <translation>CFG2 - PHBER&#xd;
&#xd;
aus - Der Stellbereich des Phasenkorrektur-Potentiometers ist ± 5°.&#xd;
ein - Der Stellbereich des Phasenkorrektur-Potentiometers ist ± 10°.</translation>
    </message>
    <message>
        <source>CFG2 - LP&#xd;
&#xd;
Cut off frequency of the analog low pass.</source>
        <translation>CFG2 - LP&#xd;
&#xd;
Grenzfrequenz des analogen Tiefpasses.</translation>
    </message>
    <message>
        <source>CFG2 - ENA_AJ&#xd;
&#xd;
Deactivated Anti jitter.</source>
        <translation>CFG2 - ENA_AJ&#xd;
&#xd;
Anti-Jitter abgeschaltet.</translation>
    </message>
    <message>
        <source>CFG3 - PHIOUTZ&#xd;
&#xd;
off - The read register PHI is related to sinusoidal and cosinusoidal.&#xd;
on - The read register PHI is related to the set reference point position.</source>
        <translation>CFG3 - PHIOUTZ&#xd;
&#xd;
aus - Das Leseregister PHI bezieht sich auf Sinus und Kosinus.&#xd;
ein - Das Leseregister PHI bezieht sich auf die eingestellte Referenzpunktlage.</translation>
    </message>
    <message>
        <source>CFG3 - ZMODE&#xd;
&#xd;
Configuration of the reference point mode.</source>
        <translation>CFG3 - ZMODE&#xd;
&#xd;
Einstellung der Referenzpunkt-Betriebsart.</translation>
    </message>
    <message>
        <source>CFG3 - DISZ&#xd;
&#xd;
Deactivates the referance point processing.</source>
        <translation>CFG3 - DISZ&#xd;
&#xd;
Schaltet die Referenzpunktverarbeitung ab.</translation>
    </message>
    <message>
        <source>CFG3 - ZDEL&#xd;
&#xd;
Additional internal delay of the reference point signal of about 32/fosz.</source>
        <translation>CFG3 - ZDEL&#xd;
&#xd;
Zusätzliche interne Verzögerung des Referenzpunktsignals um etwa 32/fosz.</translation>
    </message>
    <message>
        <source>CFGSSI - STBIT&#xd;
&#xd;
Resolution of the single turn value within the position data in Bit.</source>
        <translation>CFGSSI - STBIT&#xd;
&#xd;
Auflösung des Singleturn-Werts in den Positionsdaten in Bit.</translation>
    </message>
    <message>
        <source>CFGSSI - GRAY&#xd;
&#xd;
off - Position data (multi turn and single turn counter) are binary coded.&#xd;
on - Position data (multi turn and single turn counter) are gray coded.</source>
        <translation>CFGSSI - GRAY&#xd;
&#xd;
aus - Die Positionsdaten (Multiturn- und Singleturn-Zähler) sind binär codiert.&#xd;
ein - Die Positionsdaten (Multiturn- und Singleturn-Zähler) sind Gray-codiert.</translation>
    </message>
    <message>
        <source>CFGSSI - MTBIT&#xd;
&#xd;
Bit count of the multi-turn counter in the position data.</source>
        <translation>CFGSSI - MTBIT&#xd;
&#xd;
Bitanzahl des Multiturn-Zählers in den Positionsdaten.</translation>
    </message>
    <message>
        <source>CFGSSI - SSITO&#xd;
&#xd;
 Configuration SSI timeout parameter.</source>
        <translation>CFGSSI - SSITO&#xd;
&#xd;
Einstellung der SSI-Zeitüberschreitung.</translation>
    </message>
    <message>
        <source>CFGSSI - RING&#xd;
&#xd;
Activates the SSI ring operation.</source>
        <translation>CFGSSI - RING&#xd;
&#xd;
Schaltet den SSI-Ringbetrieb ein.</translation>
    </message>
    <message>
        <source>CFGSSI - SSI20&#xd;
&#xd;
off - 32 Bit SSI data&#xd;
on - 20 Bit SSI data</source>
        <translation>CFGSSI - SSI20&#xd;
&#xd;
aus - 32-Bit-SSI-Daten&#xd;
ein - 20-Bit-SSI-Daten</translation>
    </message>
    <message>
        <source>PRE_ST - PRE&#xd;
&#xd;
Preload value of the single turn counter.</source>
        <translation>PRE_ST - PRE&#xd;
&#xd;
Vorladewert des Singleturn-Zählers.</translation>
    </message>
    <message>
        <source>EEPROM is validated.</source>
        <translation>EEPROM ist gültig.</translation>
    </message>
    <message>
        <source>EEPROM is invalidated.</source>
        <translation>EEPROM ist ungültig.</translation>
    </message>
    <message>
        <source>Phase correction value</source>
        <translation>Phasenkorrekturwert</translation>
    </message>
    <message>
        <source>CFG4 - ZPOS2&#xd;
&#xd;
Configuration of the analogue reference point position referring to the sine signal.&#xd;
Position of the reference point = ZPOS2 / IRATE * 360°</source>
        <translation>CFG4 - ZPOS2&#xd;
&#xd;
Einstellung der analogen Referenzpunktlage bezogen auf das Sinussignal.&#xd;
Lage des Referenzpunkts = ZPOS2 / IRATE * 360°</translation>
    </message>
    <message>
        <source>PRE_MT - PRE&#xd;
&#xd;
PRE&#xd;
&#xd;
Preload value of the multi turn counter.</source>
        <translation>PRE_MT - PRE&#xd;
&#xd;
PRE&#xd;
&#xd;
Vorladewert des Multiturn-Zählers.</translation>
    </message>
    <message>
        <source>CFG2 - DISMON&#xd;
&#xd;
Deaktivates the pins SMON and CMON (Power saving mode).</source>
        <translation>CFG2 - DISMON&#xd;
&#xd;
Schaltet die Pins SMON und CMON ab (Stromsparbetrieb).</translation>
    </message>
    <message>
        <source>CFG2 - DISV0&#xd;
&#xd;
Deaktivates the pin V0 (Power saving mode).</source>
        <translation>CFG2 - DISV0&#xd;
&#xd;
Schaltet den Pin V0 ab (Stromsparbetrieb).</translation>
    </message>
    <message>
        <source>CFG2 - DISKSC&#xd;
&#xd;
Deaktivates the Periodic harmonic wave correction.</source>
        <translation>CFG2 - DISKSC&#xd;
&#xd;
Schaltet die periodische Oberwellenkorrektur ab.</translation>
    </message>
    <message>
        <source>CFG2 - DISK360&#xd;
&#xd;
Deaktivates the Position error correction.</source>
        <translation>CFG2 - DISK360&#xd;
&#xd;
Schaltet die Positionsfehlerkorrektur ab.</translation>
    </message>
    <message>
        <source>CFG3 - ZDEL2&#xd;
&#xd;
Additional internal delay of the reference point signal of ZDEL2 x CLKs.</source>
        <translation>CFG3 - ZDEL2&#xd;
&#xd;
Zusätzliche interne Verzögerung des Referenzpunktsignals um ZDEL2 x CLKs.</translation>
    </message>
    <message>
        <source>CFG3 - MXSHR&#xd;
&#xd;
Coefficient scale 16 or 18 Bit.</source>
        <translation>CFG3 - MXSHR&#xd;
&#xd;
Koeffizientenskalierung 16 oder 18 Bit.</translation>
    </message>
    <message>
        <source>CFG3 - SE_amp2&#xd;
&#xd;
off - Normal amplification at SUM_AMP.&#xd;
on - Double amplification at SUM_AMP, goal: to counterbalance SE_halb.</source>
        <translation>CFG3 - SE_amp2&#xd;
&#xd;
aus - Normale Verstärkung an SUM_AMP.&#xd;
ein - Doppelte Verstärkung an SUM_AMP, Ziel: SE_halb ausgleichen.</translation>
    </message>
    <message>
        <source>CFG3 - SE_halb&#xd;
&#xd;
off - No resistance divider before INSTA.&#xd;
on - Switches ½ resistance divider before INST.</source>
        <translation>CFG3 - SE_halb&#xd;
&#xd;
aus - Kein Widerstandsteiler vor INSTA.&#xd;
ein - Schaltet einen ½-Widerstandsteiler vor INSTA.</translation>
    </message>
    <message>
        <source>CFG3 - SE_VR_int&#xd;
&#xd;
off - Inputs SINN, COSN used.&#xd;
on - Internal reference replaces inputs SINN, COSN for single-ended.</source>
        <translation>CFG3 - SE_VR_int&#xd;
&#xd;
aus - Eingänge SINN, COSN werden benutzt.&#xd;
ein - Interne Referenz ersetzt die Eingänge SINN, COSN (unsymmetrisch).</translation>
    </message>
    <message>
        <source>CFG4 - Zahnzahl&#xd;
&#xd;
Number of teeth for disc correction.</source>
        <translation>CFG4 - Zahnzahl&#xd;
&#xd;
Zahnzahl für die Scheibenkorrektur.</translation>
    </message>
    <message>
        <source>CFGIUW - ENA_REGD&#xd;
&#xd;
off - Digital controller deactivated&#xd;
on - Digital controller active</source>
        <translation>CFGIUW - ENA_REGD&#xd;
&#xd;
aus - Digitaler Regler abgeschaltet&#xd;
ein - Digitaler Regler aktiv</translation>
    </message>
    <message>
        <source>CFGIUW - ENA_OPLD&#xd;
&#xd;
off - Output OPA deactivated&#xd;
on - LD output active</source>
        <translation>CFGIUW - ENA_OPLD&#xd;
&#xd;
aus - Ausgang OPA abgeschaltet&#xd;
ein - LD-Ausgang aktiv</translation>
    </message>
    <message>
        <source>CFGIUW - CMP_OPR&#xd;
&#xd;
off - Lower frequency compensation&#xd;
on - Higher frequency compensation</source>
        <translation>CFGIUW - CMP_OPR&#xd;
&#xd;
aus - Niedrigere Frequenzkompensation&#xd;
ein - Höhere Frequenzkompensation</translation>
    </message>
    <message>
        <source>CFGIUW - R_REG&#xd;
&#xd;
Summing resistors of the controller input.</source>
        <translation>CFGIUW - R_REG&#xd;
&#xd;
Summierwiderstände des Reglereingangs.</translation>
    </message>
    <message>
        <source>CFGIUW - ENA_REGA&#xd;
&#xd;
off - Analogue controller deactivated&#xd;
on - Analogue controller active</source>
        <translation>CFGIUW - ENA_REGA&#xd;
&#xd;
aus - Analoger Regler abgeschaltet&#xd;
ein - Analoger Regler aktiv</translation>
    </message>
    <message>
        <source>CFGIUW - LD_DEL&#xd;
&#xd;
Switch of the frequency compensation.</source>
        <translation>CFGIUW - LD_DEL&#xd;
&#xd;
Umschaltung der Frequenzkompensation.</translation>
    </message>
    <message>
        <source>CFGLDR - W&#xd;
&#xd;
Reference variable of the controller</source>
        <translation>CFGLDR - W&#xd;
&#xd;
Führungsgröße des Reglers</translation>
    </message>
    <message>
        <source>CFGLDR - OFFS&#xd;
&#xd;
Initial value of the offset</source>
        <translation>CFGLDR - OFFS&#xd;
&#xd;
Anfangswert des Offsets</translation>
    </message>
    <message>
        <source>CFGLDR - D&#xd;
&#xd;
D-share of the PID controller</source>
        <translation>CFGLDR - D&#xd;
&#xd;
D-Anteil des PID-Reglers</translation>
    </message>
    <message>
        <source>CFGLDR - MUX&#xd;
&#xd;
off - Square of the absolute value BQ as input variable of the controller&#xd;
on - invalid</source>
        <translation>CFGLDR - MUX&#xd;
&#xd;
aus - Betragsquadrat BQ als Eingangsgröße des Reglers&#xd;
ein - ungültig</translation>
    </message>
    <message>
        <source>CFGLDR - DC&#xd;
&#xd;
off - Normal controller function&#xd;
on - Output of DC value (= reference variable).</source>
        <translation>CFGLDR - DC&#xd;
&#xd;
aus - Normale Reglerfunktion&#xd;
ein - Ausgabe des Gleichwerts (= Führungsgröße).</translation>
    </message>
    <message>
        <source>CFGLDR - CONT&#xd;
&#xd;
off - Control once per turn&#xd;
ein - Continuous control</source>
        <translation>CFGLDR - CONT&#xd;
&#xd;
aus - Regelung einmal pro Umdrehung&#xd;
ein - Kontinuierliche Regelung</translation>
    </message>
    <message>
        <source>CFGLDR - INV&#xd;
&#xd;
off - Initial value normal&#xd;
on - Initial value inverted</source>
        <translation>CFGLDR - INV&#xd;
&#xd;
aus - Anfangswert normal&#xd;
ein - Anfangswert invertiert</translation>
    </message>
    <message>
        <source>CFGLDR - ENA&#xd;
&#xd;
off - Digital controller off&#xd;
on - Digital controller on</source>
        <translation>CFGLDR - ENA&#xd;
&#xd;
aus - Digitaler Regler aus&#xd;
ein - Digitaler Regler ein</translation>
    </message>
    <message>
        <source>CFGLDR2 - P&#xd;
&#xd;
P-share of the PID controller</source>
        <translation>CFGLDR2 - P&#xd;
&#xd;
P-Anteil des PID-Reglers</translation>
    </message>
    <message>
        <source>CFGLDR2 - I&#xd;
&#xd;
I-share of the PID controller</source>
        <translation>CFGLDR2 - I&#xd;
&#xd;
I-Anteil des PID-Reglers</translation>
    </message>
    <message>
        <source>CFGLDR2 - GAIN&#xd;
&#xd;
Factor 2nd power (OneHot).</source>
        <translation>CFGLDR2 - GAIN&#xd;
&#xd;
Faktor als Zweierpotenz (One-Hot).</translation>
    </message>
    <message>
        <source>CFGLDR2 - GAIN&#xd;
&#xd;
Sign for controller output.</source>
        <translation>CFGLDR2 - GAIN&#xd;
&#xd;
Vorzeichen des Reglerausgangs.</translation>
    </message>
    <message>
        <source>CFGLDR2 - MAX&#xd;
&#xd;
 Maximum value of the initial value’s limit.</source>
        <translation>CFGLDR2 - MAX&#xd;
&#xd;
Höchstwert der Begrenzung des Anfangswerts.</translation>
    </message>
    <message>
        <source>EKOVL&#xd;
&#xd;
NONE - The detection of correction value errors is deactivated.&#xd;
ACTIVE - The detection of  correction value errors is activated.&#xd;
STORE - The detection of  correction value errors is activated und errors are saved.</source>
        <translation>EKOVL&#xd;
&#xd;
NONE - Die Erkennung von Korrekturwertfehlern ist abgeschaltet.&#xd;
ACTIVE - Die Erkennung von Korrekturwertfehlern ist eingeschaltet.&#xd;
STORE - Die Erkennung von Korrekturwertfehlern ist eingeschaltet, Fehler werden gespeichert.</translation>
    </message>
    <message>
        <source>invalidate EEPROM</source>
        <translation>EEPROM ungültig machen</translation>
    </message>
    <message>
        <source>Invalidate EEPROM?</source>
        <translation>EEPROM ungültig machen?</translation>
    </message>
</context>
<context>
    <name>CConfigPageExpertDlg</name>
    <message>
        <source>Parameter %1 Register</source>
        <translation>Parameter %1-Register</translation>
    </message>
    <message>
        <source>Parameter %1 Register (%2)</source>
        <translation>Parameter %1-Register (%2)</translation>
    </message>
    <message>
        <source>Parameter %1 Register  (%2)</source>
        <translation>Parameter %1-Register  (%2)</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programmieren</translation>
    </message>
    <message>
        <source>Factor</source>
        <translation>Faktor</translation>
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
    <message>
        <source>Invalidate</source>
        <translation>Ungültig machen</translation>
    </message>
    <message>
        <source>D-share</source>
        <translation>D-Anteil</translation>
    </message>
    <message>
        <source>I-share</source>
        <translation>I-Anteil</translation>
    </message>
    <message>
        <source>P-share</source>
        <translation>P-Anteil</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>KEINE</translation>
    </message>
    <message>
        <source>ACTIVE</source>
        <translation>AKTIV</translation>
    </message>
    <message>
        <source>STORE</source>
        <translation>SPEICHERN</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>DISABLE</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>very slow</source>
        <translation>sehr langsam</translation>
    </message>
    <message>
        <source>slow</source>
        <translation>langsam</translation>
    </message>
    <message>
        <source>fast</source>
        <translation>schnell</translation>
    </message>
    <message>
        <source>very fast</source>
        <translation>sehr schnell</translation>
    </message>
    <message>
        <source>FALL</source>
        <translation>FALLEND</translation>
    </message>
    <message>
        <source>RISE</source>
        <translation>STEIGEND</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>1 PULSE</source>
        <translation>1 PULS</translation>
    </message>
    <message>
        <source>4 PULSE</source>
        <translation>4 PULSE</translation>
    </message>
    <message>
        <source>Increment</source>
        <translation>Inkrement</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>Adjust Z</source>
        <translation>Z-Abgleich</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>1x AMP</source>
        <translation>1x VERST</translation>
    </message>
    <message>
        <source>2x AMP</source>
        <translation>2x VERST</translation>
    </message>
    <message>
        <source>SINN, COSN</source>
        <translation>SINN, COSN</translation>
    </message>
    <message>
        <source>internal REF</source>
        <translation>interne REF</translation>
    </message>
    <message>
        <source>value[00]</source>
        <translation>Wert[00]</translation>
    </message>
    <message>
        <source>value[01]</source>
        <translation>Wert[01]</translation>
    </message>
    <message>
        <source>value[10]</source>
        <translation>Wert[10]</translation>
    </message>
    <message>
        <source>value[11]</source>
        <translation>Wert[11]</translation>
    </message>
    <message>
        <source>Amplification</source>
        <translation>Verstärkung</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>Dämpfung</translation>
    </message>
</context>
<context>
    <name>EditionOnlyTooltips</name>
    <message>
        <source>tooltip 468</source>
        <translation>CFG3 - PHRENA&#xd;
&#xd;
aus - Phasenregelung abgeschaltet, die Phase wird von Hand über CFG2 PH und PHBER eingestellt&#xd;
ein - Phasenregelung aktiv</translation>
    </message>
    <message>
        <source>tooltip 469</source>
        <translation>CFG3 - ABMX&#xd;
&#xd;
Die Signalzuordnung der Ausgänge A und B kann vertauscht werden.</translation>
    </message>
</context>
</TS>
