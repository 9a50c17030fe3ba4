<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>About</name>
    <message>
        <source>About Tessara</source>
        <translation>О программе Tessara</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Name: </source>
        <translation>Название: </translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Управление</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрыть</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:white;font:16px calibri;&quot;&gt;Contacts:&lt;/span&gt;&lt;br&gt;&lt;a style=&quot;color:#f1ce28;font:16px calibri;text-decoration:none;&quot; href=&quot;%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>&lt;span style=&quot;color:white;font:16px calibri;&quot;&gt;Контакты:&lt;/span&gt;&lt;br&gt;&lt;a style=&quot;color:#f1ce28;font:16px calibri;text-decoration:none;&quot; href=&quot;%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>List of supported devices</source>
        <translation>Список поддерживаемых устройств</translation>
    </message>
    <message>
        <source>List of supported waveguides</source>
        <translation>Список поддерживаемых волноводов</translation>
    </message>
</context>
<context>
    <name>AddressListWidget</name>
    <message>
        <source>IP address:</source>
        <translation>IP-адрес:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>AnalyzerReply</name>
    <message>
        <source>The analyzer&apos;s answer to %1 could not be read: %2.</source>
        <translation>Ответ анализатора на %1 не удалось прочитать: %2.</translation>
    </message>
    <message>
        <source>no list of %1 numbers can be asked for</source>
        <translation>список из %1 чисел не может быть запрошен</translation>
    </message>
    <message>
        <source>longer than %1 characters</source>
        <translation>длиннее %1 символов</translation>
    </message>
    <message>
        <source>longer than %1 bytes</source>
        <translation>длиннее %1 байт</translation>
    </message>
    <message>
        <source>the answer is empty</source>
        <translation>ответ пуст</translation>
    </message>
    <message>
        <source>more than %1 numbers</source>
        <translation>больше %1 чисел</translation>
    </message>
    <message>
        <source>item %1 (&quot;%2&quot;) is not a finite number</source>
        <translation>элемент %1 («%2») не является конечным числом</translation>
    </message>
    <message>
        <source>%1 numbers instead of %2</source>
        <translation>%1 чисел вместо %2</translation>
    </message>
    <message>
        <source>item %1 (&quot;%2&quot;) is not a number</source>
        <translation>элемент %1 («%2») не является числом</translation>
    </message>
    <message>
        <source>it was not asked, %1 queries already wait for the analyzer</source>
        <translation>запрос не отправлен: анализатора уже ожидают %1 запросов</translation>
    </message>
    <message>
        <source>it holds bytes that are no text</source>
        <translation>ответ содержит байты, не являющиеся текстом</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not 0 or 1</source>
        <translation>«%1» не равно 0 или 1</translation>
    </message>
</context>
<context>
    <name>Brannock</name>
    <message>
        <source>S/N %1</source>
        <translation>зав. № %1</translation>
    </message>
</context>
<context>
    <name>FirstScreen</name>
    <message>
        <source>No active devices.
READ ONLY MODE</source>
        <translation>Нет активных устройств.
РЕЖИМ ТОЛЬКО ЧТЕНИЯ</translation>
    </message>
    <message>
        <source>minimize</source>
        <translation>свернуть</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрыть</translation>
    </message>
    <message>
        <source>&amp;start</source>
        <translation>&amp;старт</translation>
    </message>
    <message>
        <source>&amp;instruction</source>
        <translation>&amp;инструкция</translation>
    </message>
    <message>
        <source>&amp;debug tools</source>
        <translation>&amp;отладка</translation>
    </message>
    <message>
        <source>&amp;open</source>
        <translation>&amp;открыть</translation>
    </message>
    <message>
        <source>&amp;refresh</source>
        <translation>&amp;обновить</translation>
    </message>
    <message>
        <source>s&amp;earch</source>
        <translation>&amp;поиск</translation>
    </message>
    <message>
        <source>&amp;settings</source>
        <translation>&amp;настройки</translation>
    </message>
    <message>
        <source>&amp;about</source>
        <translation>&amp;о программе</translation>
    </message>
    <message>
        <source>NOT READY</source>
        <translation>НЕ ГОТОВ</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:white&quot;&gt;READ ONLY MODE&lt;/span&gt;&lt;br&gt;</source>
        <translation>&lt;span style=&quot;color:white&quot;&gt;РЕЖИМ ТОЛЬКО ЧТЕНИЯ&lt;/span&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>ENABLE SOCKET AND SET VACANT PORT&lt;br&gt;NUMBER (5025 BY DEFAULT)&lt;br&gt;IN VNA SOFTWARE</source>
        <translation>ВКЛЮЧИТЕ СОКЕТ И УКАЖИТЕ СВОБОДНЫЙ&lt;br&gt;НОМЕР ПОРТА (ПО УМОЛЧАНИЮ 5025)&lt;br&gt;В ПРОГРАММЕ АНАЛИЗАТОРА</translation>
    </message>
    <message>
        <source>READY</source>
        <translation>ГОТОВ</translation>
    </message>
    <message>
        <source>SEARCH</source>
        <translation>ПОИСК</translation>
    </message>
    <message>
        <source>New report</source>
        <translation>Новый отчёт</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Ostrand Report File(*.orf)</source>
        <translation>Файл отчёта Ostrand(*.orf)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The file %1 already exists.&lt;br&gt;Do you want to replace it?</source>
        <translation>Файл %1 уже существует.&lt;br&gt;Заменить его?</translation>
    </message>
    <message>
        <source>The chosen waveguide is not known. No report was started.</source>
        <translation>Выбранный волновод неизвестен. Отчёт не создан.</translation>
    </message>
    <message>
        <source>The waveguide configuration file %1 was not found.&lt;br&gt;Only a report without a waveguide can be started.</source>
        <translation>Файл конфигурации волноводов %1 не найден.&lt;br&gt;Можно создать только отчёт без волновода.</translation>
    </message>
    <message>
        <source>Version info</source>
        <translation>Сведения о версии</translation>
    </message>
    <message>
        <source>Supported software versions: %1</source>
        <translation>Поддерживаемые версии программы: %1</translation>
    </message>
    <message>
        <source>Select a device for printing instruction</source>
        <translation>Выберите устройство для печати инструкции</translation>
    </message>
    <message>
        <source>Select function for execute</source>
        <translation>Выберите функцию для выполнения</translation>
    </message>
    <message>
        <source>Generate general equipment table</source>
        <translation>Создать общую таблицу оборудования</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:white&quot;&gt;PLEASE WAIT&lt;/span&gt;&lt;br&gt;&lt;span style=&quot;color:red&quot;&gt;TESSARA IS CLOSING&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;color:white&quot;&gt;ПОДОЖДИТЕ&lt;/span&gt;&lt;br&gt;&lt;span style=&quot;color:red&quot;&gt;TESSARA ЗАВЕРШАЕТ РАБОТУ&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Not entered: press the pen to enter your name</source>
        <translation>Не указано: нажмите на карандаш и введите ФИО поверителя</translation>
    </message>
    <message>
        <source>Vector Network Analyzer</source>
        <translation>Векторный анализатор цепей</translation>
    </message>
    <message>
        <source>Automatic Calibration Module</source>
        <translation>Автоматический калибровочный модуль</translation>
    </message>
</context>
<context>
    <name>Firstscreen</name>
    <message>
        <source>Tessara</source>
        <translation>Tessara</translation>
    </message>
    <message>
        <source>Connected Devices</source>
        <translation>Подключённые устройства</translation>
    </message>
    <message>
        <source>Recent reports</source>
        <translation>Последние отчёты</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>NOT READY</source>
        <translation>НЕ ГОТОВ</translation>
    </message>
    <message>
        <source>Quick Tips:</source>
        <translation>Подсказки:</translation>
    </message>
    <message>
        <source>NetScope2, NetScope4:</source>
        <translation>NetScope2, NetScope4:</translation>
    </message>
    <message>
        <source>System &gt; Misc Setup &gt; Network Remote Control Settings</source>
        <translation>System &gt; Misc Setup &gt; Network Remote Control Settings</translation>
    </message>
    <message>
        <source>NetScopeT:</source>
        <translation>NetScopeT:</translation>
    </message>
    <message>
        <source>System &gt; Misc Setup &gt; Network Setup</source>
        <translation>System &gt; Misc Setup &gt; Network Setup</translation>
    </message>
    <message>
        <source>NetScopeR:</source>
        <translation>NetScopeR:</translation>
    </message>
    <message>
        <source>System &gt; Network Setup</source>
        <translation>System &gt; Network Setup</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>Сведения об устройстве</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Описание:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Изготовитель:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Модель:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Заводской номер:</translation>
    </message>
    <message>
        <source>Version software:</source>
        <translation>Версия программы:</translation>
    </message>
    <message>
        <source>Report Info</source>
        <translation>Сведения об отчёте</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>Tested by:</source>
        <translation>Поверитель:</translation>
    </message>
</context>
<context>
    <name>GlobalSettingsWidget</name>
    <message>
        <source>Spectrum analyzer GPIB ID:</source>
        <translation>GPIB-адрес анализатора спектра:</translation>
    </message>
    <message>
        <source>Enable recent reports view</source>
        <translation>Показывать последние отчёты</translation>
    </message>
    <message>
        <source>Enable waveguides</source>
        <translation>Разрешить волноводы</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Instruction</source>
        <translation>Инструкция</translation>
    </message>
    <message>
        <source>minimize</source>
        <translation>свернуть</translation>
    </message>
    <message>
        <source>maximize</source>
        <translation>развернуть</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрыть</translation>
    </message>
</context>
<context>
    <name>Helpers</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрыть</translation>
    </message>
    <message>
        <source>Creating report...</source>
        <translation>Создание отчёта...</translation>
    </message>
    <message>
        <source>Type N</source>
        <translation>Тип N</translation>
    </message>
    <message>
        <source>3.5 mm</source>
        <translation>3,5 мм</translation>
    </message>
</context>
<context>
    <name>LocationSettingsWidget</name>
    <message>
        <source>Halvern, Aldermoor, Vestria</source>
        <translation>Halvern, Олдермур, Вестрия</translation>
    </message>
    <message>
        <source>Halvern, Brightwater, Vestria</source>
        <translation>Halvern, Брайтуотер, Вестрия</translation>
    </message>
    <message>
        <source>Location:         </source>
        <translation>Место:            </translation>
    </message>
    <message>
        <source>ACCREDITED CERTIFICATE</source>
        <translation>СЕРТИФИКАТ С АККРЕДИТАЦИЕЙ</translation>
    </message>
    <message>
        <source>Authorized By: </source>
        <translation>Утвердил: </translation>
    </message>
    <message>
        <source>Function: </source>
        <translation>Должность: </translation>
    </message>
    <message>
        <source>UNACCREDITED CERTIFICATE</source>
        <translation>СЕРТИФИКАТ БЕЗ АККРЕДИТАЦИИ</translation>
    </message>
    <message>
        <source>Calibrated By: </source>
        <translation>Калибровку выполнил: </translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>Должность: </translation>
    </message>
    <message>
        <source>Approved By: </source>
        <translation>Проверил: </translation>
    </message>
    <message>
        <source>Signature: </source>
        <translation>Подпись: </translation>
    </message>
    <message>
        <source>LOAD</source>
        <translation>ЗАГРУЗИТЬ</translation>
    </message>
    <message>
        <source>Head of the Calibration Laboratory</source>
        <translation>Руководитель калибровочной лаборатории</translation>
    </message>
    <message>
        <source>Calibration Engineer</source>
        <translation>Инженер по калибровке</translation>
    </message>
    <message>
        <source>Quality Manager</source>
        <translation>Менеджер по качеству</translation>
    </message>
    <message>
        <source>Select a file...</source>
        <translation>Выберите файл...</translation>
    </message>
    <message>
        <source>File Signature (*.svg)</source>
        <translation>Файл подписи (*.svg)</translation>
    </message>
</context>
<context>
    <name>MarlowChecker</name>
    <message>
        <source>Tessara</source>
        <translation>Tessara</translation>
    </message>
    <message>
        <source>No Read Mode</source>
        <translation>Без чтения</translation>
    </message>
    <message>
        <source>INSTR</source>
        <translation>ИНСТР</translation>
    </message>
    <message>
        <source>READ</source>
        <translation>ЧТЕНИЕ</translation>
    </message>
    <message>
        <source>PRINT</source>
        <translation>ПЕЧАТЬ</translation>
    </message>
    <message>
        <source>CERT</source>
        <translation>СЕРТ</translation>
    </message>
    <message>
        <source>CERT_UNC</source>
        <translation>СЕРТ_НЕОПР</translation>
    </message>
    <message>
        <source>CERT_LAB</source>
        <translation>СЕРТ_ЛАБ</translation>
    </message>
    <message>
        <source>LAB_SHRT</source>
        <translation>ЛАБ_КРАТК</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>Навигация</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>ВСЕ</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>ИНФО</translation>
    </message>
    <message>
        <source>WARN</source>
        <translation>ПРЕДУПР</translation>
    </message>
    <message>
        <source>JS WARN</source>
        <translation>JS ПРЕДУПР</translation>
    </message>
    <message>
        <source>JS INSP</source>
        <translation>JS ИНСП</translation>
    </message>
    <message>
        <source>Enabled Web Inspector errors</source>
        <translation>Ошибки веб-инспектора</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Instruction</source>
        <translation>Инструкция</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Управление</translation>
    </message>
    <message>
        <source>minimize</source>
        <translation>свернуть</translation>
    </message>
    <message>
        <source>maximize</source>
        <translation>развернуть</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрыть</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Навигация</translation>
    </message>
    <message>
        <source>navigate</source>
        <translation>навигация</translation>
    </message>
    <message>
        <source>previous test</source>
        <translation>предыдущий тест</translation>
    </message>
    <message>
        <source>&amp;next test</source>
        <translation>&amp;следующий тест</translation>
    </message>
    <message>
        <source>&amp;report</source>
        <translation>&amp;отчёт</translation>
    </message>
    <message>
        <source>&amp;save as PDF</source>
        <translation>&amp;сохранить в PDF</translation>
    </message>
    <message>
        <source>&amp;print table</source>
        <translation>&amp;печать таблицы</translation>
    </message>
    <message>
        <source>&amp;clear table</source>
        <translation>о&amp;чистить таблицу</translation>
    </message>
    <message>
        <source>&amp;instruction</source>
        <translation>&amp;инструкция</translation>
    </message>
    <message>
        <source>&amp;database</source>
        <translation>&amp;база данных</translation>
    </message>
    <message>
        <source>&amp;about</source>
        <translation>о &amp;программе</translation>
    </message>
    <message>
        <source>Save to database</source>
        <translation>Сохранить в базу данных</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>A required %1 software component was not found or was improperly installed.&lt;br&gt;Reinstall the %1 software (%2) and click the checkbox&lt;br&gt; &quot;Registered COM Server...&quot; inside Completing Setup Wizard window. Administrator rights are required.&lt;br&gt;Tessara will be run in read-only mode. Continue?</source>
        <translation>Необходимый компонент программы %1 не найден или установлен неправильно.&lt;br&gt;Переустановите программу %1 (%2) и отметьте флажок&lt;br&gt; &quot;Registered COM Server...&quot; в окне Completing Setup Wizard. Нужны права администратора.&lt;br&gt;Tessara будет запущена в режиме только чтения. Продолжить?</translation>
    </message>
    <message>
        <source>ATTENTION!</source>
        <translation>ВНИМАНИЕ!</translation>
    </message>
    <message>
        <source>Application %1 is not responding.&lt;br&gt;                                 Please close the %2 application, turn the device power off and on again.&lt;br&gt;                                 Then click &quot;Search&quot; softkey.</source>
        <translation>Программа %1 не отвечает.&lt;br&gt;                                 Закройте программу %2, выключите и снова включите питание прибора.&lt;br&gt;                                 Затем нажмите кнопку &quot;Поиск&quot;.</translation>
    </message>
    <message>
        <source>Please change the instrument model to %2 in %1 application.&lt;br&gt;Check that instrument serial number in %1 application is correct.&lt;br&gt;Then click the softkey &lt;b&gt;refresh&lt;/b&gt; on Tessara Home page.</source>
        <translation>Измените модель прибора на %2 в программе %1.&lt;br&gt;Проверьте, что заводской номер прибора в программе %1 указан верно.&lt;br&gt;Затем нажмите кнопку &lt;b&gt;обновить&lt;/b&gt; на главной странице Tessara.</translation>
    </message>
    <message>
        <source>%1 application is connected to another instrument.&lt;br&gt;To perform tests with the selected instrument&lt;br&gt;it is required to specify its serial number in the %1 application.&lt;br&gt;Then click the softkey &lt;b&gt;refresh&lt;/b&gt; on Tessara Home page.</source>
        <translation>Программа %1 подключена к другому прибору.&lt;br&gt;Чтобы выполнить испытания выбранного прибора,&lt;br&gt;укажите его заводской номер в программе %1.&lt;br&gt;Затем нажмите кнопку &lt;b&gt;обновить&lt;/b&gt; на главной странице Tessara.</translation>
    </message>
    <message>
        <source>Please, check that used ACM characterization is valid &lt;br&gt;by using Characterization info softkey from NetScope2 then click &lt;b&gt;refresh&lt;/b&gt; softkey.&lt;br&gt;If the message is repeated change user characterization to factory and click &lt;b&gt;refresh&lt;/b&gt; again.</source>
        <translation>Проверьте, что используемая характеризация АКМ действительна, &lt;br&gt;с помощью кнопки Characterization info в NetScope2, затем нажмите кнопку &lt;b&gt;обновить&lt;/b&gt;.&lt;br&gt;Если сообщение повторится, замените пользовательскую характеризацию заводской и снова нажмите &lt;b&gt;обновить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Instrument hardware revision is not supported by Tessara.&lt;br&gt;Do you want to continue tests with Tessara configuration for hardware revision %1?</source>
        <translation>Аппаратная ревизия прибора не поддерживается Tessara.&lt;br&gt;Продолжить испытания с конфигурацией Tessara для аппаратной ревизии %1?</translation>
    </message>
    <message>
        <source>Network settings error occured.&lt;br/&gt;Please check %1 at %2 TCP/IP Socket network protocol is ON, Port is %3</source>
        <translation>Ошибка сетевых настроек.&lt;br/&gt;Проверьте, что в программе %1 на %2 включён протокол TCP/IP Socket, порт %3</translation>
    </message>
    <message>
        <source>The instrument is not ready for tests.&lt;br&gt;Tessara will be run in read-only mode. Continue?</source>
        <translation>Прибор не готов к испытаниям.&lt;br&gt;Tessara будет запущена в режиме только чтения. Продолжить?</translation>
    </message>
    <message>
        <source>The answer at %1 to *IDN? cannot be read: %2.&lt;br&gt;Please check that the analyzer software serves this address, then click the softkey &lt;b&gt;refresh&lt;/b&gt; on Tessara Home page.</source>
        <translation>Ответ по адресу %1 на запрос *IDN? не удаётся прочитать: %2.&lt;br&gt;Проверьте, что программа анализатора обслуживает этот адрес, затем нажмите кнопку &lt;b&gt;refresh&lt;/b&gt; на начальной странице Tessara.</translation>
    </message>
</context>
<context>
    <name>ScaleAndFontSettingsWidget</name>
    <message>
        <source>Workspace scale:</source>
        <translation>Масштаб рабочей области:</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Крупный</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>Очень крупный</translation>
    </message>
    <message>
        <source>Font size:</source>
        <translation>Размер шрифта:</translation>
    </message>
</context>
<context>
    <name>StyleSettingsWidget</name>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Select color scheme:</source>
        <translation>Цветовая схема:</translation>
    </message>
    <message>
        <source>Enable inverse images of instruction pictures</source>
        <translation>Инвертировать рисунки инструкций</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Пользовательская</translation>
    </message>
    <message>
        <source>Enter scheme name</source>
        <translation>Введите название схемы</translation>
    </message>
    <message>
        <source>Enter scheme name:</source>
        <translation>Название схемы:</translation>
    </message>
</context>
<context>
    <name>TessaraCore</name>
    <message>
        <source>MODEL %1 AT %2&lt;br&gt;IS NOT SUPPORTED</source>
        <translation>МОДЕЛЬ %1 ПО АДРЕСУ %2&lt;br&gt;НЕ ПОДДЕРЖИВАЕТСЯ</translation>
    </message>
    <message>
        <source>THE ANSWER AT %1&lt;br&gt;TO *IDN? CANNOT BE READ</source>
        <translation>ОТВЕТ ПО АДРЕСУ %1&lt;br&gt;НА *IDN? НЕ УДАЁТСЯ ПРОЧИТАТЬ</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Username or password is empty.</source>
        <translation>Не указаны имя пользователя или пароль.</translation>
    </message>
    <message>
        <source>Select report</source>
        <translation>Выберите отчёт</translation>
    </message>
    <message>
        <source>Ostrand Report File(*.orf)</source>
        <translation>Файл отчёта Ostrand(*.orf)</translation>
    </message>
    <message>
        <source>Device type does not match the one stored in the report.&lt;br&gt;Do you want to open the report in read-only mode?</source>
        <translation>Тип прибора не совпадает с указанным в отчёте.&lt;br&gt;Открыть отчёт в режиме только чтения?</translation>
    </message>
    <message>
        <source>Device serial number does not match the one stored in the report.&lt;br&gt;Do you want to open the report in read-only mode?</source>
        <translation>Заводской номер прибора не совпадает с указанным в отчёте.&lt;br&gt;Открыть отчёт в режиме только чтения?</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>File not found.</source>
        <translation>Файл не найден.</translation>
    </message>
    <message>
        <source>Incorrect file format. The error is: %1</source>
        <translation>Неверный формат файла. Ошибка: %1</translation>
    </message>
    <message>
        <source>File was created by a later version of Tessara, the opening is not possible.&lt;br&gt;Please, update Tessara to version %1.</source>
        <translation>Файл создан более поздней версией Tessara, открыть его невозможно.&lt;br&gt;Обновите Tessara до версии %1.</translation>
    </message>
    <message>
        <source>File was created by version [%1] of Tessara, the opening is not possible.</source>
        <translation>Файл создан версией Tessara [%1], открыть его невозможно.</translation>
    </message>
    <message>
        <source>Error code: %1, Error msg: %2</source>
        <translation>Код ошибки: %1, сообщение: %2</translation>
    </message>
    <message>
        <source>The instructions for %1 could not be generated.</source>
        <translation>Не удалось сформировать инструкции для %1.</translation>
    </message>
    <message>
        <source>Sending report to database.</source>
        <translation>Отчёт передаётся в базу данных.</translation>
    </message>
    <message>
        <source>File successfully loaded to Database.</source>
        <translation>Отчёт загружен в базу данных.</translation>
    </message>
    <message>
        <source>No analyzer for the waveguide %1 is connected: the new report cannot be started.</source>
        <translation>Анализатор для волновода %1 не подключён: новый протокол не может быть начат.</translation>
    </message>
    <message>
        <source>No %1 analyzer is connected: the new report cannot be started.</source>
        <translation>Анализатор %1 не подключён: новый протокол не может быть начат.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no analyzer model Tessara knows: the new report cannot be started.</source>
        <translation>«%1» не является известной Tessara моделью анализатора: новый протокол не может быть начат.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a folder, not a report file.</source>
        <translation>«%1» является папкой, а не файлом протокола.</translation>
    </message>
</context>
<context>
    <name>VNABaseMessageWindow</name>
    <message>
        <source>close</source>
        <translation>закрыть</translation>
    </message>
</context>
<context>
    <name>VNAColorDialog</name>
    <message>
        <source>Select color</source>
        <translation>Выберите цвет</translation>
    </message>
</context>
<context>
    <name>VNADBInterface</name>
    <message>
        <source>Connection error.</source>
        <translation>Ошибка соединения.</translation>
    </message>
    <message>
        <source>Serial number error.</source>
        <translation>Ошибка в заводском номере.</translation>
    </message>
    <message>
        <source>Bad url error.</source>
        <translation>Неверный адрес базы данных.</translation>
    </message>
    <message>
        <source>Requered directory not found.</source>
        <translation>Нужная папка не найдена.</translation>
    </message>
    <message>
        <source>Wrong username or password.</source>
        <translation>Неверное имя пользователя или пароль.</translation>
    </message>
    <message>
        <source>Access denied. Check your write permissions.</source>
        <translation>Доступ запрещён. Проверьте права на запись.</translation>
    </message>
    <message>
        <source>Database error.</source>
        <translation>Ошибка базы данных.</translation>
    </message>
    <message>
        <source>Unexpected answer from database.</source>
        <translation>Непредвиденный ответ базы данных.</translation>
    </message>
    <message>
        <source>Unexpected error.</source>
        <translation>Непредвиденная ошибка.</translation>
    </message>
</context>
<context>
    <name>VNADatabase::VNADBInterfaceApi</name>
    <message>
        <source>Connection error.&lt;br&gt; %1</source>
        <translation>Ошибка соединения.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Serial number error.&lt;br&gt; %1</source>
        <translation>Ошибка в заводском номере.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Bad url error.&lt;br&gt; %1</source>
        <translation>Неверный адрес базы данных.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Required directory not found.&lt;br&gt; %1</source>
        <translation>Нужная папка не найдена.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Wrong username or password.&lt;br&gt; %1</source>
        <translation>Неверное имя пользователя или пароль.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Access denied. Check your write permissions.&lt;br&gt; %1</source>
        <translation>Доступ запрещён. Проверьте права на запись.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Database error.&lt;br&gt; %1</source>
        <translation>Ошибка базы данных.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Unexpected answer from database.&lt;br&gt; %1</source>
        <translation>Непредвиденный ответ базы данных.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Unexpected error.&lt;br&gt; %1</source>
        <translation>Непредвиденная ошибка.&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>File upload failed!&lt;br&gt; %1</source>
        <translation>Не удалось загрузить файл отчёта!&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>The device name cannot name a folder: it is empty, &quot;.&quot; or &quot;..&quot;, or holds &quot;/&quot;, &quot;\&quot; or a control character.</source>
        <translation>Наименование средства измерений не годится в имя папки: оно пустое, равно «.» или «..» либо содержит «/», «\» или управляющий символ.</translation>
    </message>
    <message>
        <source>.orf file for uploading does not exist.</source>
        <translation>Файл отчёта .orf для загрузки не существует.</translation>
    </message>
    <message>
        <source>.orf file can&apos;t be opened. Check privileges for target file.</source>
        <translation>Файл отчёта .orf не открывается. Проверьте права доступа к нему.</translation>
    </message>
    <message>
        <source>No address of the report database is set.</source>
        <translation>Адрес базы данных отчётов не задан.</translation>
    </message>
    <message>
        <source>The address of the report database needs the scheme http or https and a host.</source>
        <translation>В адресе базы данных отчётов нужны схема http или https и имя сервера.</translation>
    </message>
    <message>
        <source>The report database is reached only over https, unless it runs on this computer.</source>
        <translation>С базой данных отчётов на другом компьютере можно работать только по https.</translation>
    </message>
    <message>
        <source>The server answered with HTTP status %1.</source>
        <translation>Сервер ответил кодом HTTP %1.</translation>
    </message>
</context>
<context>
    <name>VNAEditUserName</name>
    <message>
        <source>Introduce Yourself</source>
        <translation>Представьтесь</translation>
    </message>
    <message>
        <source>Enter Your Name</source>
        <translation>Введите имя</translation>
    </message>
    <message>
        <source>Enter Your Function</source>
        <translation>Введите должность</translation>
    </message>
</context>
<context>
    <name>VNAExcelEngine</name>
    <message>
        <source>SaveAs...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; could not be written.</source>
        <translation>Не удалось записать файл «%1».</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
</context>
<context>
    <name>VNAGroupsSelectDialog</name>
    <message>
        <source>Date of Issue</source>
        <translation>Дата выдачи</translation>
    </message>
    <message>
        <source>Select a print mode</source>
        <translation>Выберите документ для печати</translation>
    </message>
    <message>
        <source>Select an Excel export</source>
        <translation>Выберите выгрузку в Excel</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Выгрузка в Excel</translation>
    </message>
    <message>
        <source>Export Tessara report to .csv file that can be viewed using Excel or some similar software.</source>
        <translation>Выгрузка отчёта Tessara в книгу Excel (.xlsx), которую можно открыть в Excel или подобной программе.</translation>
    </message>
</context>
<context>
    <name>VNAInputBox</name>
    <message>
        <source>Error, input field is empty</source>
        <translation>Ошибка: поле ввода пусто</translation>
    </message>
</context>
<context>
    <name>VNAInstruction</name>
    <message>
        <source>Instruction</source>
        <translation>Инструкция</translation>
    </message>
    <message>
        <source>Select a device for printing instruction</source>
        <translation>Выберите прибор, для которого напечатать инструкцию</translation>
    </message>
    <message>
        <source>Select an instruction for openning</source>
        <translation>Выберите руководство</translation>
    </message>
    <message>
        <source>Tessara User Manual</source>
        <translation>Руководство пользователя Tessara</translation>
    </message>
    <message>
        <source>/UserManual_EN.chm</source>
        <translation>/UserManual_EN.chm</translation>
    </message>
    <message>
        <source>Tessara Waveguide Verification Method Manual</source>
        <translation>Методика поверки волноводных трактов Tessara</translation>
    </message>
    <message>
        <source>/WGVerificationMethodManual.pdf</source>
        <translation>/WGVerificationMethodManual.pdf</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The manual cannot be opened: the file %1 is not in the folder %2.</source>
        <translation>Руководство не открыть: файла %1 нет в папке %2.</translation>
    </message>
</context>
<context>
    <name>VNALoadFile</name>
    <message>
        <source>Touchstone files (%1)</source>
        <translation>Файлы Touchstone (%1)</translation>
    </message>
    <message>
        <source>Ostrand Data Scheme File (%1)</source>
        <translation>Файлы схемы данных Ostrand (%1)</translation>
    </message>
    <message>
        <source>Device files (%1)</source>
        <translation>Файлы оборудования (%1)</translation>
    </message>
    <message>
        <source>CITI files (%1)</source>
        <translation>Файлы CITI (%1)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Выберите файл</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Definition does not cover the full frequency range of analyzer under test.&lt;br/&gt;It is recommended to change the definition so that its start and end frequencies&lt;br/&gt;coincide or are out of frequency range.&lt;br/&gt;Continue the test with the current definition?</source>
        <translation>Определение не охватывает весь диапазон частот проверяемого анализатора.&lt;br/&gt;Рекомендуется изменить определение так, чтобы его начальная и конечная частоты&lt;br/&gt;совпадали с диапазоном или выходили за его пределы.&lt;br/&gt;Продолжить проверку с текущим определением?</translation>
    </message>
    <message>
        <source>Touchstone files (*.s1p);;</source>
        <translation>Файлы Touchstone (*.s1p);;</translation>
    </message>
    <message>
        <source>Touchstone files (*.s2p);;</source>
        <translation>Файлы Touchstone (*.s2p);;</translation>
    </message>
    <message>
        <source>Touchstone files (*.s4p);;</source>
        <translation>Файлы Touchstone (*.s4p);;</translation>
    </message>
    <message>
        <source>CITI files (*.cti);;</source>
        <translation>Файлы CITI (*.cti);;</translation>
    </message>
    <message>
        <source>CITI files (*.citi);;</source>
        <translation>Файлы CITI (*.citi);;</translation>
    </message>
    <message>
        <source>Ostrand Data Scheme File (*.odsf);;</source>
        <translation>Файлы схемы данных Ostrand (*.odsf);;</translation>
    </message>
    <message>
        <source>Text (*.txt);;</source>
        <translation>Текст (*.txt);;</translation>
    </message>
    <message>
        <source>Device file (*.dev);;</source>
        <translation>Файлы оборудования (*.dev);;</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Ostrand Data Scheme File (*.odsf)</source>
        <translation>Файлы схемы данных Ostrand (*.odsf)</translation>
    </message>
</context>
<context>
    <name>VNAModel</name>
    <message>
        <source>Invalid range</source>
        <translation>Недопустимый диапазон</translation>
    </message>
</context>
<context>
    <name>VNAPasswordBox</name>
    <message>
        <source>Enter Your Username</source>
        <translation>Введите имя пользователя</translation>
    </message>
    <message>
        <source>Enter Your Password</source>
        <translation>Введите пароль</translation>
    </message>
</context>
<context>
    <name>VNAPortSelect</name>
    <message>
        <source>Port </source>
        <translation>Порт </translation>
    </message>
</context>
<context>
    <name>VNAPowerMetrThread</name>
    <message>
        <source>Power sensor did not answer in time.</source>
        <translation>Датчик мощности не ответил за отведённое время.</translation>
    </message>
</context>
<context>
    <name>VNAPrintEngine</name>
    <message>
        <source>SaveAs...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; could not be written.</source>
        <translation>Не удалось записать файл «%1».</translation>
    </message>
    <message>
        <source>Some pages were not ready in time; the output may be incomplete:&lt;br&gt;%1</source>
        <translation>Некоторые страницы не были готовы вовремя, документ может быть неполным:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Equipment</source>
        <translation>Средства поверки</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>VNASettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Разделы</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Scale &amp; Font</source>
        <translation>Масштаб и шрифт</translation>
    </message>
    <message>
        <source>Color scheme</source>
        <translation>Цветовая схема</translation>
    </message>
    <message>
        <source>Address list</source>
        <translation>Список адресов</translation>
    </message>
</context>
<context>
    <name>VNATemplate</name>
    <message>
        <source>Load Template: &apos;%1 %2&apos;</source>
        <translation>Загрузка шаблона: &apos;%1 %2&apos;</translation>
    </message>
    <message>
        <source>. Ports: </source>
        <translation>. Порты: </translation>
    </message>
</context>
<context>
    <name>VNATemplateEngine</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The report could not be saved to &apos;%1&apos;:&lt;br&gt;%2</source>
        <translation>Не удалось сохранить отчёт в &apos;%1&apos;:&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>Load &apos;%1&apos; failed!&lt;br&gt;Line: %2, column: %3, msg: &apos;%4&apos;.</source>
        <translation>Не удалось загрузить &apos;%1&apos;!&lt;br&gt;Строка: %2, столбец: %3, сообщение: &apos;%4&apos;.</translation>
    </message>
    <message>
        <source>The configuration &apos;%1&apos; has no main table page.</source>
        <translation>В конфигурации &apos;%1&apos; нет страницы основной таблицы.</translation>
    </message>
    <message>
        <source>ATTENTION!</source>
        <translation>ВНИМАНИЕ!</translation>
    </message>
    <message>
        <source>Network settings error occured.&lt;br/&gt;Please check %1 at %2 TCP/IP Socket network protocol is ON, Port is %3</source>
        <translation>Ошибка сетевых настроек.&lt;br/&gt;Проверьте, что в программе %1 на %2 включён протокол TCP/IP Socket, порт %3</translation>
    </message>
    <message>
        <source>Application %1 is not responding.&lt;br&gt;                              Please close the %2 application, turn the device power off and on again.&lt;br&gt;                              Then click &quot;Search&quot; button.</source>
        <translation>Программа %1 не отвечает.&lt;br&gt;                              Закройте программу %2, выключите и снова включите питание прибора.&lt;br&gt;                              Затем нажмите кнопку &quot;Поиск&quot;.</translation>
    </message>
    <message>
        <source>Verification Method Select</source>
        <translation>Выбор методики поверки</translation>
    </message>
    <message>
        <source>Config.orf is corrupted or miss</source>
        <translation>Файл Config.orf повреждён или отсутствует</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation>Внутренняя ошибка</translation>
    </message>
    <message>
        <source> Internal error occured. Please, check connection and try again.&lt;br&gt;						  If necessary please restart both Tessara and original device software.&lt;br&gt;						  The error is: %1</source>
        <translation> Произошла внутренняя ошибка. Проверьте соединение и повторите попытку.&lt;br&gt;						  При необходимости перезапустите Tessara и программу анализатора.&lt;br&gt;						  Ошибка: %1</translation>
    </message>
    <message>
        <source>Select a print mode</source>
        <translation>Выберите документ для печати</translation>
    </message>
    <message>
        <source>The analyzer at %1 could not be reached again: %2.</source>
        <translation>Не удалось снова связаться с анализатором по адресу %1: %2.</translation>
    </message>
    <message>
        <source>The analyzer at %1 did not identify itself as %2: %3.</source>
        <translation>Анализатор по адресу %1 не опознан как %2: %3.</translation>
    </message>
    <message>
        <source>The analyzer at %1 is now %2, not %3 of this report. The measurement does not go on.</source>
        <translation>По адресу %1 теперь находится анализатор %2, а не %3 из этого протокола. Измерение не продолжается.</translation>
    </message>
</context>
<context>
    <name>fSplashScreen</name>
    <message>
        <source>Tessara</source>
        <translation>Tessara</translation>
    </message>
    <message>
        <source>&lt;a style=&quot;color:white;font:18px calibri;text-decoration:none;font-weight:normal;border:none;&quot; href=&quot;%1&quot;&gt;%2 &amp;#8226; www.halvern.example&lt;/a&gt;</source>
        <translation>&lt;a style=&quot;color:white;font:18px calibri;text-decoration:none;font-weight:normal;border:none;&quot; href=&quot;%1&quot;&gt;%2 &amp;#8226; www.halvern.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
</context>
</TS>
