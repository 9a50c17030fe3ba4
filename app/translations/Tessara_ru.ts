<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Launcher</name>
    <message>
        <source>Searching for analyzers…</source>
        <translation>Поиск анализаторов…</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Загрузка…</translation>
    </message>
</context>
<context>
    <name>TessaraAbout</name>
    <message>
        <source>&lt;span style=&quot;color:white;font:16px calibri;&quot;&gt;&lt;b&gt;Tessara&lt;/b&gt; - is a software for checking the metrological characteristics of measurement instruments produced Halvern.&lt;br&gt;&lt;b&gt;Tessara&lt;/b&gt; allows to  perform semiautomatic tests in according to relevant &lt;br&gt; documents, save and print data. &lt;br&gt;</source>
        <translation>&lt;span style=&quot;color:white;font:16px calibri;&quot;&gt;&lt;b&gt;Tessara&lt;/b&gt; — программа для проверки метрологических характеристик средств измерений производства Halvern.&lt;br&gt;&lt;b&gt;Tessara&lt;/b&gt; позволяет выполнять полуавтоматические испытания в соответствии с нормативными &lt;br&gt; документами, сохранять и печатать данные. &lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:white;font:16px calibri;&quot;&gt;&lt;b&gt;Tessara&lt;/b&gt; - is a software for checking the metrological characteristics of measurement instruments produced Halvern.&lt;br&gt;&lt;b&gt;Tessara&lt;/b&gt; allows to  perform semiautomatic tests in according to relevant &lt;br&gt; documents, save and print data and export performance test results to .xlsx file.&lt;br&gt;</source>
        <translation>&lt;span style=&quot;color:white;font:16px calibri;&quot;&gt;&lt;b&gt;Tessara&lt;/b&gt; — программа для проверки метрологических характеристик средств измерений производства Halvern.&lt;br&gt;&lt;b&gt;Tessara&lt;/b&gt; позволяет выполнять полуавтоматические испытания в соответствии с нормативными &lt;br&gt; документами, сохранять и печатать данные и выгружать результаты испытаний в файл .xlsx.&lt;br&gt;</translation>
    </message>
</context>
</TS>
