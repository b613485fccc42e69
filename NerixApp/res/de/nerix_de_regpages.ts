<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>CRegWordPageDlg</name>
    <message>
        <source>Parameter CFG Adjust0 Register (CFGABG0_H)</source>
        <translation>Parameter CFG Abgleich0 Register (CFGABG0_H)</translation>
    </message>
    <message>
        <source>Parameter CFG Adjust0 Register (CFGABG0_L)</source>
        <translation>Parameter CFG Abgleich0 Register (CFGABG0_L)</translation>
    </message>
    <message>
        <source>Parameter CFG Adjust1 Register (CFGABG1_L)</source>
        <translation>Parameter CFG Abgleich1 Register (CFGABG1_L)</translation>
    </message>
    <message>
        <source>Parameter CFG Adjust2 Register (CFGABG2_H)</source>
        <translation>Parameter CFG Abgleich2 Register (CFGABG2_H)</translation>
    </message>
    <message>
        <source>Parameter CFG Adjust2 Register (CFGABG2_L)</source>
        <translation>Parameter CFG Abgleich2 Register (CFGABG2_L)</translation>
    </message>
    <message>
        <source>Parameter CFG Adjust3 Register</source>
        <translation>Parameter CFG Abgleich3 Register</translation>
    </message>
    <message>
        <source>Register:</source>
        <translation>Register:</translation>
    </message>
    <message>
        <source>EEPROM:</source>
        <translation>EEPROM:</translation>
    </message>
    <message>
        <source>address SPI: 0x</source>
        <translation>Adresse SPI: 0x</translation>
    </message>
    <message>
        <source>address EEP: 0x</source>
        <translation>Adresse EEP: 0x</translation>
    </message>
    <message>
        <source>ISP = INSTA Sin Outp.</source>
        <translation>ISP = INSTA Sin Ausg.</translation>
    </message>
    <message>
        <source> SUSP = SUM Sin Outp.</source>
        <translation> SUSP = SUM Sin Ausg.</translation>
    </message>
    <message>
        <source>                     disabled</source>
        <translation>                   deaktiviert</translation>
    </message>
    <message>
        <source>                   Block write</source>
        <translation>                Blockschreiben</translation>
    </message>
    <message>
        <source>              EEP forcibly active</source>
        <translation>         EEP zwangsweise aktiv</translation>
    </message>
    <message>
        <source>   disabled</source>
        <translation>   deaktiviert</translation>
    </message>
    <message>
        <source>LP=00= disable</source>
        <translation>LP=00= aus</translation>
    </message>
    <message>
        <source>            High Z</source>
        <translation>         Hochohmig</translation>
    </message>
    <message>
        <source>          High Z</source>
        <translation>       Hochohmig</translation>
    </message>
    <message>
        <source>High Z</source>
        <translation>Hochohmig</translation>
    </message>
    <message>
        <source>EEPTEST on XEE3256X16LC_V01</source>
        <translation>EEPTEST auf XEE3256X16LC_V01</translation>
    </message>
    <message>
        <source>    VEE1 on XEE3256X16LC_V01</source>
        <translation>    VEE1 auf XEE3256X16LC_V01</translation>
    </message>
    <message>
        <source>    VEE2 on XEE3256X16LC_V01</source>
        <translation>    VEE2 auf XEE3256X16LC_V01</translation>
    </message>
    <message>
        <source> CPTest1 on XEE3256X16LC_V01</source>
        <translation> CPTest1 auf XEE3256X16LC_V01</translation>
    </message>
    <message>
        <source> CPTest2 on XEE3256X16LC_V01</source>
        <translation> CPTest2 auf XEE3256X16LC_V01</translation>
    </message>
</context>
<context>
    <name>CTestAdjustCFGTM</name>
    <message>
        <source>Testmode</source>
        <translation>Testmodus</translation>
    </message>
</context>
</TS>
