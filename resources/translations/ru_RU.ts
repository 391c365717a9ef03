<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutUsUI</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>HellowDialog</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;The segment of slices change to be colorful&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Сегменты срезов теперь отображаются в цвете&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Added the function of Edge Flickering in slice&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Добавлена функция мерцания краёв при нарезке&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Optimized the liquid level calibration process of the first generation printer&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Оптимизирована калибровка уровня жидкости у принтера первого поколения&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Show and hide the  Manipulators &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Показ и скрытие манипуляторов &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HollowUI</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Полость</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Толщина</translation>
    </message>
</context>
<context>
    <name>MeditChooseDialog</name>
    <message>
        <source>Model List</source>
        <translation>Список моделей</translation>
    </message>
    <message>
        <source>Keep original coordinates</source>
        <translation>Сохранить исходные координаты</translation>
    </message>
    <message>
        <source>Please select at least one model to load.</source>
        <translation>Выберите хотя бы одну модель для загрузки.</translation>
    </message>
</context>
<context>
    <name>OrvoCheckBoxItem</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>OrvoCompanyEditForm</name>
    <message>
        <source>Profile Settings</source>
        <translation>Настройки профиля</translation>
    </message>
    <message>
        <source>Manufacturer Settings</source>
        <translation>Настройки производителя</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Файл конфигурации (*.ocfg)</translation>
    </message>
    <message>
        <source>The Manufacturer cannot be deleted. At least one Manufacturer is required.</source>
        <translation>Производителя нельзя удалить. Нужен хотя бы один производитель.</translation>
    </message>
    <message>
        <source>The Manufacturer name is not valid.</source>
        <translation>Недопустимое имя производителя.</translation>
    </message>
    <message>
        <source>The imported profile does not contain any manufacturer,please import it in Profile Settings.</source>
        <translation>Импортированный профиль не содержит производителя, импортируйте его в настройках профиля.</translation>
    </message>
    <message>
        <source>New Manufacturer</source>
        <translation>Новый производитель</translation>
    </message>
</context>
<context>
    <name>OrvoCopyUI</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Number of copies</source>
        <translation>Число копий</translation>
    </message>
</context>
<context>
    <name>OrvoCreateSupports</name>
    <message>
        <source>Generating Supports</source>
        <translation>Создание поддержек</translation>
    </message>
    <message>
        <source>The support parameters cannot make supports: spacing, radii and head length must be positive.</source>
        <translation>С этими параметрами поддержки не построить: шаг, радиусы и длина головки должны быть положительными.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the graphics driver gave no usable off-screen rendering.</source>
        <translation>Невозможно создать поддержки: графический драйвер не предоставил пригодного внеэкранного рендеринга.</translation>
    </message>
</context>
<context>
    <name>OrvoDentalWin</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Авторасстановка</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Dental Model</source>
        <translation>Стоматологическая модель</translation>
    </message>
</context>
<context>
    <name>OrvoDigHoleWidget</name>
    <message>
        <source>  mm</source>
        <translation>  мм</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Keep subtracted parts</source>
        <translation>Сохранить вырезанные части</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Цилиндр</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Куб</translation>
    </message>
    <message>
        <source>Hexahedron</source>
        <translation>Шестигранник</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> мм</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
</context>
<context>
    <name>OrvoEditSupportUI</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Диаметр</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Длина головки</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Размер точки касания</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>Вторичные поддержки</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Убрать все</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Расширенные</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
</context>
<context>
    <name>OrvoExportSlice</name>
    <message>
        <source>Saving slice</source>
        <translation>Сохранение среза</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>OrvoFontWidget</name>
    <message>
        <source>Font</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Толщина</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Bulge</source>
        <translation>Выпуклый</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>Вдавленный</translation>
    </message>
</context>
<context>
    <name>OrvoGeneralSupportUI</name>
    <message>
        <source>Generate</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>Высота подъёма</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>Рекомендуется 5mm</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Диаметр</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Длина головки</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Размер точки касания</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Внутренние</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Соединения</translation>
    </message>
    <message>
        <source>ADVANCED</source>
        <translation>РАСШИРЕННЫЕ</translation>
    </message>
    <message>
        <source>Collision Detect</source>
        <translation>Проверка столкновений</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Head Type</source>
        <translation>Тип головки</translation>
    </message>
    <message>
        <source>Base Type</source>
        <translation>Тип основания</translation>
    </message>
    <message>
        <source>Base Thickness</source>
        <translation>Толщина основания</translation>
    </message>
    <message>
        <source>Title Angle</source>
        <translation>Угол наклона</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>Дерево</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Одиночный</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точечный</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Линейный</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Полный</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Треугольный</translation>
    </message>
</context>
<context>
    <name>OrvoLoginWindow</name>
    <message>
        <source>Please enter email or password.</source>
        <translation>Введите эл. почту или пароль.</translation>
    </message>
    <message>
        <source>Network error, please try again.</source>
        <translation>Ошибка сети, повторите попытку.</translation>
    </message>
    <message>
        <source>The password you entered is incorrect. Please try again.</source>
        <translation>Неверный пароль. Повторите попытку.</translation>
    </message>
    <message>
        <source>The account  you entered does not exit. Please try again.</source>
        <translation>Указанная учётная запись не существует. Повторите попытку.</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>Адрес облака не является доверенным; он не открыт.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Эл. почта</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Запомнить меня</translation>
    </message>
    <message>
        <source>          Forgot Password</source>
        <translation>          Забыли пароль</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Open Cloud Link</source>
        <translation>Открыть ссылку облака</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>OrvoMainWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>Ошибка OpenGL</translation>
    </message>
    <message>
        <source>Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>Версия OpenGL слишком старая для отображения графики. Требуется OpenGL 2.1 или новее. Обновите графические драйверы.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>logout</source>
        <translation>выход</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Scan to Model</source>
        <translation>Скан в модель</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Разрезать</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Полость</translation>
    </message>
    <message>
        <source>Hole</source>
        <translation>Отверстие</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Надпись</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>Расставить</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Ремонт</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Поддержки</translation>
    </message>
    <message>
        <source>ORVO Cloud</source>
        <translation>Облако ORVO</translation>
    </message>
    <message>
        <source>login</source>
        <translation>вход</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>На платформу</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Отразить по X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Отразить по Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Отразить по Z</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>Сохранить текущий проект?</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>Экспорт STL</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>Авторасстановка</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Cannot open multiple OSLR files at the same time.</source>
        <translation>Нельзя открыть несколько файлов OSLR одновременно.</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>Нельзя открыть несколько файлов проектов одновременно.</translation>
    </message>
    <message>
        <source>Cannot open multiple SLC files at the same time.</source>
        <translation>Нельзя открыть несколько файлов SLC одновременно.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>Модель слишком велика, уменьшить её до размера области печати?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>Модель выглядит очень маленькой и, возможно, задана в дюймах. Масштабировать её из дюймов в миллиметры?</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Новый проект</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Ошибка файла</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>Файл повреждён и не может быть открыт.</translation>
    </message>
    <message>
        <source>Orvo Industrial is busy, try again later.</source>
        <translation>Orvo Industrial занят, повторите попытку позже.</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Неизвестный принтер:</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>Модель не удалось полностью отремонтировать. Проверьте слои перед печатью. </translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files (*.slc)</source>
        <translation>Все (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;Файлы STL (*.stl);;Файлы OBJ (*.obj);;Файлы 3MF (*.3mf);;Файлы AMF (*.amf);;Проект Orvo (*.oprj);;Файлы срезов (*.oslr);;Файлы SLC (*.slc)</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>Не удалось сохранить проект.</translation>
    </message>
    <message>
        <source>There is no free space left on the tray for these models. They were placed beside the others:</source>
        <translation>На платформе нет свободного места для этих моделей. Они размещены рядом с остальными:</translation>
    </message>
    <message>
        <source>Repair Failed. Please try another position.</source>
        <translation>Не удалось отремонтировать. Попробуйте другое положение.</translation>
    </message>
    <message>
        <source>Failed to dig holes. Please try another position.</source>
        <translation>Не удалось сделать отверстия. Попробуйте другое положение.</translation>
    </message>
    <message>
        <source>Split Failed. Please try another position.</source>
        <translation>Не удалось разрезать. Попробуйте другое положение.</translation>
    </message>
    <message>
        <source>Label Failed. Please try another position.</source>
        <translation>Не удалось добавить надпись. Попробуйте другое положение.</translation>
    </message>
    <message>
        <source>Hollow Failed. Only one model can be hollowed out at a time!</source>
        <translation>Не удалось сделать полость. За раз можно обработать только одну модель!</translation>
    </message>
    <message>
        <source>The font file %1 cannot be opened.</source>
        <translation>Не удаётся открыть файл шрифта %1.</translation>
    </message>
</context>
<context>
    <name>OrvoMainWindow</name>
    <message>
        <source>Info</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>ORVO Vevazavi Version</source>
        <translation>Версия ORVO Vevazavi</translation>
    </message>
    <message>
        <source> is already the latest version, no need to update.</source>
        <translation> — уже последняя версия, обновление не требуется.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Доступно обновление</translation>
    </message>
    <message>
        <source>A new version of ORVO Vevazavi (v </source>
        <translation>Новая версия ORVO Vevazavi (v </translation>
    </message>
    <message>
        <source>) is available! 
Would you like to updrade now ?</source>
        <translation>) доступна!
Обновить сейчас?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The download address is not trusted; it was not opened.</source>
        <translation>Адрес загрузки не является доверенным; он не открыт.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>Проект изменён. Сохранить изменения перед закрытием? </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <comment>keys</comment>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <comment>keys</comment>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Примеры</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <comment>keys</comment>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>Экспорт STL</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <comment>keys</comment>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <comment>keys</comment>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>S</source>
        <comment>keys</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>R</source>
        <comment>keys</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>M</source>
        <comment>keys</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Поддержки</translation>
    </message>
    <message>
        <source>G</source>
        <comment>keys</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить все</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <comment>keys</comment>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Снять выделение</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>Дублировать выбранное</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <comment>keys</comment>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Удалить выбранное</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>keys</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Mirror X Selected</source>
        <translation>Отразить выбранное по X</translation>
    </message>
    <message>
        <source>Ctrl+Shift+X</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+X</translation>
    </message>
    <message>
        <source>Mirror Y Selected</source>
        <translation>Отразить выбранное по Y</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Y</translation>
    </message>
    <message>
        <source>Mirror Z Selected</source>
        <translation>Отразить выбранное по Z</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Perspective View</source>
        <translation>Перспектива</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <comment>keys</comment>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Вид слева</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <comment>keys</comment>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Вид справа</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <comment>keys</comment>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Вид сверху</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <comment>keys</comment>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Вид спереди</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <comment>keys</comment>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Show Manipulator</source>
        <translation>Показать манипулятор</translation>
    </message>
    <message>
        <source>Show Side Panel </source>
        <translation>Показать боковую панель </translation>
    </message>
    <message>
        <source>Show Toolbar</source>
        <translation>Показать панель инструментов</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Build Platform-lite</source>
        <translation>Облегчённая платформа</translation>
    </message>
    <message>
        <source>About ORVO Vevazavi</source>
        <translation>О программе ORVO Vevazavi</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Справка в сети</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Что нового</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Примечания к выпуску</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Очистить меню</translation>
    </message>
    <message>
        <source>The update service could not be reached.</source>
        <translation>Служба обновлений недоступна.</translation>
    </message>
    <message>
        <source>There was a problem parsing printRequest file.</source>
        <translation>Ошибка при разборе файла printRequest.</translation>
    </message>
    <message>
        <source>Element Files does not exist in printRequest file.</source>
        <translation>В файле printRequest нет элемента Files.</translation>
    </message>
    <message>
        <source>Element File does not exist in printRequest file.</source>
        <translation>В файле printRequest нет элемента File.</translation>
    </message>
    <message>
        <source>Element path does not exist in printRequest file.</source>
        <translation>В файле printRequest нет элемента path.</translation>
    </message>
    <message>
        <source>Element path value is empty in printRequest file.</source>
        <translation>В файле printRequest пустое значение элемента path.</translation>
    </message>
    <message>
        <source>Element Material value is empty in printRequest file.</source>
        <translation>В файле printRequest пустое значение элемента Material.</translation>
    </message>
    <message>
        <source>Element Material does not exist in printRequest file.</source>
        <translation>В файле printRequest нет элемента Material.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Файл:</translation>
    </message>
    <message>
        <source> is not exist.</source>
        <translation> не существует.</translation>
    </message>
</context>
<context>
    <name>OrvoMessageBox</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
</context>
<context>
    <name>OrvoModeSpliteHelper</name>
    <message>
        <source>Splitting Model...</source>
        <translation>Разрезание модели...</translation>
    </message>
</context>
<context>
    <name>OrvoModelDataToOffFormat</name>
    <message>
        <source>Splitting...</source>
        <translation>Разрезание...</translation>
    </message>
    <message>
        <source>Digging Hole...</source>
        <translation>Создание отверстия...</translation>
    </message>
    <message>
        <source>Adding Label...</source>
        <translation>Добавление надписи...</translation>
    </message>
    <message>
        <source>Adding Base...</source>
        <translation>Добавление основания...</translation>
    </message>
    <message>
        <source>Repairing...</source>
        <translation>Ремонт...</translation>
    </message>
    <message>
        <source>Repairing......</source>
        <translation>Восстановление......</translation>
    </message>
</context>
<context>
    <name>OrvoModelInstanceManager</name>
    <message>
        <source>Repair Model</source>
        <translation>Восстановить модель</translation>
    </message>
</context>
<context>
    <name>OrvoModelItemWidget</name>
    <message>
        <source>Needs Repair</source>
        <translation>Требует ремонта</translation>
    </message>
</context>
<context>
    <name>OrvoModelLayout</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Авторасстановка</translation>
    </message>
    <message>
        <source>Redirection</source>
        <translation>Переориентировать</translation>
    </message>
</context>
<context>
    <name>OrvoModelLoader</name>
    <message>
        <source>Loading</source>
        <translation>Загрузка</translation>
    </message>
</context>
<context>
    <name>OrvoModelRepair</name>
    <message>
        <source>Repairing</source>
        <translation>Ремонт</translation>
    </message>
</context>
<context>
    <name>OrvoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>На платформу</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source> X</source>
        <translation> X</translation>
    </message>
    <message>
        <source> Y</source>
        <translation> Y</translation>
    </message>
    <message>
        <source> Z</source>
        <translation> Z</translation>
    </message>
    <message>
        <source>  mm</source>
        <translation>  мм</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigManager</name>
    <message>
        <source>The printer configuration in the settings folder %1 cannot be written. Changes to printers and profiles cannot be saved.</source>
        <translation>Не удаётся записать конфигурацию принтеров в папку настроек %1. Изменения принтеров и профилей не сохранятся.</translation>
    </message>
    <message>
        <source>The settings folder %1 cannot be used. The built-in printer catalogue is used; changes to printers and profiles cannot be saved.</source>
        <translation>Папку настроек %1 нельзя использовать. Используется встроенный каталог; изменения принтеров и профилей не сохранятся.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 cannot be read (%2). The built-in printer catalogue is used.</source>
        <translation>Не удаётся прочитать файл конфигурации принтеров %1 (%2). Используется встроенный каталог принтеров.</translation>
    </message>
    <message>
        <source>The empty printer configuration file %1 cannot be replaced. The built-in printer catalogue is used.</source>
        <translation>Пустой файл конфигурации принтеров %1 нельзя заменить. Используется встроенный каталог принтеров.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 is damaged and could not be moved aside. It was left unchanged; the built-in printer catalogue is used.</source>
        <translation>Файл конфигурации принтеров %1 повреждён, и его не удалось отложить. Он оставлен без изменений; используется встроенный каталог принтеров.</translation>
    </message>
    <message>
        <source>The printer configuration file could not be read and was kept as %1. A new configuration was created from the built-in printer catalogue.</source>
        <translation>Файл конфигурации принтеров не удалось прочитать, он сохранён как %1. Создана новая конфигурация из встроенного каталога.</translation>
    </message>
    <message>
        <source>No file was chosen.</source>
        <translation>Файл не выбран.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Не удаётся прочитать файл: %1</translation>
    </message>
    <message>
        <source>The printer configuration cannot be read.</source>
        <translation>Не удаётся прочитать конфигурацию принтеров.</translation>
    </message>
    <message>
        <source>The printer configuration cannot be written: %1</source>
        <translation>Не удаётся записать конфигурацию принтеров: %1</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigMessageNotifier</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterItem</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>warnning</source>
        <translation>предупреждение</translation>
    </message>
    <message>
        <source>Please login!</source>
        <translation>Войдите в систему!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>Адрес облака не является доверенным; он не открыт.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterNet</name>
    <message>
        <source>The IP address is invalid.</source>
        <translation>Недопустимый IP-адрес.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Connecting %1...</source>
        <translation>Подключение к %1...</translation>
    </message>
    <message>
        <source>Connecting. Please wait...</source>
        <translation>Подключение. Подождите...</translation>
    </message>
    <message>
        <source>Failed to connect the printer.
Please check IP Address or your printer&apos;s network.</source>
        <translation>Не удалось подключиться к принтеру.
Проверьте IP-адрес или сеть принтера.</translation>
    </message>
    <message>
        <source>The printer type is not match.
Please select other printer.</source>
        <translation>Тип принтера не совпадает.
Выберите другой принтер.</translation>
    </message>
    <message>
        <source>Failed to login the selected printer.
Please check your printer and network.</source>
        <translation>Не удалось войти на выбранный принтер.
Проверьте принтер и сеть.</translation>
    </message>
    <message>
        <source>The printer has exist. 
 sn:</source>
        <translation>Принтер уже существует.
 Серийный номер:</translation>
    </message>
    <message>
        <source>Printer added successfully.</source>
        <translation>Принтер успешно добавлен.</translation>
    </message>
    <message>
        <source>connection successful!</source>
        <translation>Подключение выполнено!</translation>
    </message>
    <message>
        <source>Network error.Check your printer&apos;s network connection and try again</source>
        <translation>Ошибка сети. Проверьте сетевое подключение принтера и повторите попытку</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Scanning files. Please wait...</source>
        <translation>Сканирование файлов. Подождите...</translation>
    </message>
    <message>
        <source>Failed to get slice in your Printer.</source>
        <translation>Не удалось получить срез с принтера.</translation>
    </message>
    <message>
        <source>No slice file Found.</source>
        <translation>Файл срезов не найден.</translation>
    </message>
    <message>
        <source>No printer found.</source>
        <translation>Принтер не найден.</translation>
    </message>
    <message>
        <source>Failed to delete slice file in the selected printer.
Please check your printer and network.</source>
        <translation>Не удалось удалить файл срезов на выбранном принтере.
Проверьте принтер и сеть.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this printer ?</source>
        <translation>Удалить этот принтер?</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Printer list is empty</source>
        <translation>Список принтеров пуст</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this slice ?</source>
        <translation>Удалить этот срез?</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterReconciler</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Неизвестный принтер:</translation>
    </message>
    <message>
        <source>The printer %1 of the project has settings no printer can have; it was not added.</source>
        <translation>Принтер %1 из проекта имеет недопустимые настройки; он не был добавлен.</translation>
    </message>
    <message>
        <source>The project was made for a %1 with other dimensions; the configured printer was kept.</source>
        <translation>Проект создан для %1 с другими размерами; настроенный принтер сохранён.</translation>
    </message>
    <message>
        <source>The current material：</source>
        <translation>Текущий материал:</translation>
    </message>
    <message>
        <source> does not exist in the Profile list. Please select one manually.</source>
        <translation> отсутствует в списке профилей. Выберите профиль вручную.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterSearch</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Printers on the network cannot be searched: the DNS-SD service (avahi-daemon) does not answer on this computer (error %1).
Add the printer by its address instead.</source>
        <translation>Невозможно искать принтеры в сети: служба DNS-SD (avahi-daemon) не отвечает на этом компьютере (ошибка %1).
Добавьте принтер по адресу.</translation>
    </message>
</context>
<context>
    <name>OrvoProfileEditForm</name>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>Начальные</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Толщина слоя:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>Начальные слои:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Переходные слои:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Время экспозиции:</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Время остывания:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Скорость мотора:</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>мм/мин</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Высота подъёма:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>Внутренняя усадка:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Внешняя усадка:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Сглаживание:</translation>
    </message>
    <message>
        <source>Grey Level:</source>
        <translation>Уровень серого:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Размытие изображения:</translation>
    </message>
    <message>
        <source>Kernel Size:</source>
        <translation>Размер ядра:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Смещение X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Смещение Y:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Смещение Z:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>Мощность LED:</translation>
    </message>
    <message>
        <source>Currency:</source>
        <translation>Валюта:</translation>
    </message>
    <message>
        <source>Resin Density:</source>
        <translation>Плотность смолы:</translation>
    </message>
    <message>
        <source>Resin Cost:</source>
        <translation>Стоимость смолы:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Начало:</translation>
    </message>
    <message>
        <source>Interlayer:</source>
        <translation>Между слоями:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Конец:</translation>
    </message>
    <message>
        <source>Profile Settings</source>
        <translation>Настройки профиля</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Смола</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>G-код</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Before Light</source>
        <translation>Перед засветкой</translation>
    </message>
    <message>
        <source>After Light</source>
        <translation>После засветки</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Оба</translation>
    </message>
    <message>
        <source>Before Down</source>
        <translation>Перед опусканием</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The profile cannot be deleted. At least one profile is required.</source>
        <translation>Профиль нельзя удалить. Нужен хотя бы один профиль.</translation>
    </message>
    <message>
        <source>The profile name is not valid.</source>
        <translation>Недопустимое имя профиля.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Файл конфигурации (*.ocfg)</translation>
    </message>
    <message>
        <source>The default profile cannot be deleted!</source>
        <translation>Профиль по умолчанию нельзя удалить!</translation>
    </message>
    <message>
        <source>The imported profile&apos;s Manufacturer is %u. Are you sure you want to import it and switch to %u?</source>
        <translation>Производитель импортированного профиля — %u. Импортировать его и переключиться на %u?</translation>
    </message>
    <message>
        <source>Replace or Skip Files</source>
        <translation>Заменить или пропустить файлы</translation>
    </message>
    <message>
        <source>The destination has %n files with the same names</source>
        <translation>В месте назначения %n файлов с такими же именами</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>The profiles could not be exported to %1: %2</source>
        <translation>Не удалось экспортировать профили в %1: %2</translation>
    </message>
    <message>
        <source>The profiles could not be imported from %1: %2</source>
        <translation>Не удалось импортировать профили из %1: %2</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>Новый профиль</translation>
    </message>
    <message>
        <source>the printer configuration cannot take them.</source>
        <translation>конфигурация принтеров не может их принять.</translation>
    </message>
</context>
<context>
    <name>OrvoReadSLC</name>
    <message>
        <source>Slice not found!</source>
        <translation>Срез не найден!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Нет среза</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Сохранить срез</translation>
    </message>
</context>
<context>
    <name>OrvoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>Выровнять по нижней плоскости</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Сбросить поворот</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Поворот</translation>
    </message>
</context>
<context>
    <name>OrvoSTLExport</name>
    <message>
        <source>Saving</source>
        <translation>Сохранение</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2 triangles are more than an STL file can hold.</source>
        <translation>Не удаётся записать %1: %2 треугольников больше, чем вмещает файл STL.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>Не удаётся открыть %1: %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
</context>
<context>
    <name>OrvoScanDentalModelReapairForm</name>
    <message>
        <source>Repair</source>
        <translation>Ремонт</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Три точки</translation>
    </message>
    <message>
        <source>Horizontal Plane</source>
        <translation>Горизонтальная плоскость</translation>
    </message>
    <message>
        <source>Base-Height</source>
        <translation>Высота основания</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> мм</translation>
    </message>
</context>
<context>
    <name>OrvoSceneExporter</name>
    <message>
        <source>Saving</source>
        <translation>Сохранение</translation>
    </message>
    <message>
        <source>The archive cannot be created.</source>
        <translation>Не удаётся создать архив.</translation>
    </message>
    <message>
        <source>The archive entry cannot be created.</source>
        <translation>Не удаётся создать запись архива.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Не удаётся записать файл.</translation>
    </message>
</context>
<context>
    <name>OrvoSendLocalSlices</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Slice File: %1.is not exit.Please slice first.</source>
        <translation>Файл срезов %1 не существует. Сначала выполните нарезку.</translation>
    </message>
    <message>
        <source>Failed to connect the printer:%1.
Please check Network and try again.</source>
        <translation>Не удалось подключиться к принтеру: %1.
Проверьте сеть и повторите попытку.</translation>
    </message>
    <message>
        <source>Failed to log in the printer:%1.
Please check Network and try again.</source>
        <translation>Не удалось войти на принтер: %1.
Проверьте сеть и повторите попытку.</translation>
    </message>
    <message>
        <source>Failed to get remote file list form selected printer.</source>
        <translation>Не удалось получить список файлов с выбранного принтера.</translation>
    </message>
    <message>
        <source>Failed to delete slice file [ %1 ]</source>
        <translation>Не удалось удалить файл срезов [ %1 ]</translation>
    </message>
    <message>
        <source>Failed to send slice to your printer:%1.
Please check network and try again.</source>
        <translation>Не удалось отправить срез на принтер: %1.
Проверьте сеть и повторите попытку.</translation>
    </message>
    <message>
        <source>Slice has been send to your printer:%1 successfully.</source>
        <translation>Срез успешно отправлен на принтер: %1.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled.</source>
        <translation>Отправка среза на принтер %1 отменена.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled; the partial file could not be removed.</source>
        <translation>Отправка среза на принтер %1 отменена; неполный файл удалить не удалось.</translation>
    </message>
    <message>
        <source>The partial file %1 could not be removed from the printer.</source>
        <translation>Не удалось удалить неполный файл %1 с принтера.</translation>
    </message>
    <message>
        <source>The printer answered: %1</source>
        <translation>Ответ принтера: %1</translation>
    </message>
    <message>
        <source>The printer took longer than %1 s for this step (slower than %2 KiB/s).</source>
        <translation>Принтер выполнял этот шаг дольше %1 с (медленнее %2 КиБ/с).</translation>
    </message>
</context>
<context>
    <name>OrvoSizeSetWin</name>
    <message>
        <source>Scale: </source>
        <translation>Масштаб: </translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Единицы:</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>Сбросить масштаб</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Равномерное масштабирование</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>in</source>
        <translation>дюйм</translation>
    </message>
</context>
<context>
    <name>OrvoSlice2DView</name>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>OrvoSliceView</name>
    <message>
        <source>3D Viewer</source>
        <translation>3D-просмотр</translation>
    </message>
    <message>
        <source>Loading Slice File</source>
        <translation>Загрузка файла срезов</translation>
    </message>
    <message>
        <source>Loading SLC File</source>
        <translation>Загрузка файла SLC</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
Error:%1</source>
        <translation>Ошибка при чтении файла срезов.
Ошибка: %1</translation>
    </message>
    <message>
        <source>An error occurred while reading SLC file.</source>
        <translation>Ошибка при чтении файла SLC.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>This operation occupies too much resources and may cause the operation to freeze.</source>
        <translation>Эта операция требует слишком много ресурсов и может привести к зависанию.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
The image of layer %1 is damaged and cannot be read.
Error:%2</source>
        <translation>Ошибка при чтении файла срезов.
Изображение слоя %1 повреждено и не может быть прочитано.
Ошибка: %2</translation>
    </message>
</context>
<context>
    <name>OrvoSliceWoker</name>
    <message>
        <source>Preprocessing</source>
        <translation>Предобработка</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>Нарезка</translation>
    </message>
</context>
<context>
    <name>OrvoSpliteView</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Разрезать</translation>
    </message>
    <message>
        <source>Keep Lower</source>
        <translation>Оставить нижнюю</translation>
    </message>
    <message>
        <source>Keep Upper</source>
        <translation>Оставить верхнюю</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Три точки</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Плоскость</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
</context>
<context>
    <name>OrvoSupportManager</name>
    <message>
        <source>Generate supports</source>
        <translation>Создать поддержки</translation>
    </message>
    <message>
        <source>Remove supports</source>
        <translation>Убрать поддержки</translation>
    </message>
    <message>
        <source>Delete supports</source>
        <translation>Удалить поддержки</translation>
    </message>
    <message>
        <source>Add support</source>
        <translation>Добавить поддержку</translation>
    </message>
    <message>
        <source>Turn support heads</source>
        <translation>Повернуть головки поддержек</translation>
    </message>
    <message>
        <source>Select support</source>
        <translation>Выбрать поддержку</translation>
    </message>
    <message>
        <source>Select supports</source>
        <translation>Выбрать поддержки</translation>
    </message>
</context>
<context>
    <name>OrvoSupportUIContainer</name>
    <message>
        <source>Supports</source>
        <translation>Поддержки</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>См. справку по редактированию поддержек</translation>
    </message>
    <message>
        <source>Edit Supports</source>
        <translation>Редактировать поддержки</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>Дерево</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Одиночный</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>Восьмиугольник</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Расширенные</translation>
    </message>
</context>
<context>
    <name>RepairModel</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Repair Model</source>
        <translation>Восстановить модель</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> мм</translation>
    </message>
    <message>
        <source>Only small holes</source>
        <translation>Только малые отверстия</translation>
    </message>
    <message>
        <source>Invert Model</source>
        <translation>Инвертировать модель</translation>
    </message>
</context>
<context>
    <name>RightTools</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>The printer list could not be updated.</source>
        <translation>Не удалось обновить список принтеров.</translation>
    </message>
    <message>
        <source>Please select a profile first.</source>
        <translation>Сначала выберите профиль.</translation>
    </message>
    <message>
        <source>There is no slice at </source>
        <translation>Нет среза в </translation>
    </message>
    <message>
        <source> and your print may fail.Please re-check your model,and try again.</source>
        <translation>, и печать может не удаться. Проверьте модель и повторите попытку.</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>Недостаточно места в системном разделе.</translation>
    </message>
    <message>
        <source>A support part could not be built, so the supports cannot be sliced. Generate the supports again.</source>
        <translation>Не удалось построить часть поддержки, поэтому поддержки нельзя нарезать. Создайте поддержки заново.</translation>
    </message>
    <message>
        <source>The layer thickness of the profile or the screen of the printer cannot be used for slicing. Please check the profile and the printer.</source>
        <translation>Толщину слоя профиля или экран принтера нельзя использовать для нарезки. Проверьте профиль и принтер.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; cannot be sliced: its value %2 is %3. Please correct it in the profile editor.</source>
        <translation>Профиль «%1» нельзя нарезать: значение %2 равно %3. Исправьте его в редакторе профилей.</translation>
    </message>
    <message>
        <source>The SLC layer thicknes:%1 is inconsistent with the current profile.
Are you sure to continue saving slice?</source>
        <translation>Толщина слоя SLC (%1) не совпадает с текущим профилем.
Продолжить сохранение среза?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Slice not found or Printer not found, please slice a model first</source>
        <translation>Срез или принтер не найден, сначала нарежьте модель</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Нет среза</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Сохранить срез</translation>
    </message>
    <message>
        <source>The printer has no pixel size, so the slice cannot be saved. Please choose another printer.</source>
        <translation>У принтера не задан размер пикселя, поэтому срез нельзя сохранить. Выберите другой принтер.</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>Сначала выберите принтер.</translation>
    </message>
    <message>
        <source>Slice file is empty.Please slice model first.</source>
        <translation>Файл срезов пуст. Сначала нарежьте модель.</translation>
    </message>
    <message>
        <source>No printer connected. Please add a printer first.</source>
        <translation>Принтер не подключён. Сначала добавьте принтер.</translation>
    </message>
    <message>
        <source>Please slice first.</source>
        <translation>Сначала выполните нарезку.</translation>
    </message>
    <message>
        <source>File is sending.Please try again later</source>
        <translation>Файл отправляется. Повторите попытку позже</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Загрузка на принтер</translation>
    </message>
    <message>
        <source>The printer %1 could not be added: the printer configuration %2 cannot be changed.</source>
        <translation>Не удалось добавить принтер %1: конфигурацию принтеров %2 нельзя изменить.</translation>
    </message>
    <message>
        <source>The printer %1 could not be removed: the printer configuration %2 cannot be changed.</source>
        <translation>Не удалось удалить принтер %1: конфигурацию принтеров %2 нельзя изменить.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Отразить по X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Отразить по Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Отразить по Z</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>На платформу</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Толщина слоя:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Слои:</translation>
    </message>
    <message>
        <source>Estimated Time:</source>
        <translation>Расчётное время:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Объём:</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>Начальные слои:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Переходные слои:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Время экспозиции:</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Время остывания:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Скорость мотора:</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Высота подъёма:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>Внутренняя усадка:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Внешняя усадка:</translation>
    </message>
    <message>
        <source>Initial Exposure Time:</source>
        <translation>Начальное время экспозиции:</translation>
    </message>
    <message>
        <source>Initial Cool Down Time:</source>
        <translation>Начальное время остывания:</translation>
    </message>
    <message>
        <source>Initial Motor Speed:</source>
        <translation>Начальная скорость мотора:</translation>
    </message>
    <message>
        <source>Initial Rise Height:</source>
        <translation>Начальная высота подъёма:</translation>
    </message>
    <message>
        <source>Initial Shrink Internal:</source>
        <translation>Начальная внутренняя усадка:</translation>
    </message>
    <message>
        <source>Initial Shrink External:</source>
        <translation>Начальная внешняя усадка:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Смещение X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Смещение Y:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Смещение Z:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Сглаживание:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Размытие изображения:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>Мощность LED:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> Список моделей</translation>
    </message>
    <message>
        <source> Printers</source>
        <translation> Принтеры</translation>
    </message>
    <message>
        <source> Profiles</source>
        <translation> Профили</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Принтер</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Производитель</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Нарезать</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
</context>
<context>
    <name>orvoHollow</name>
    <message>
        <source>Hollowing model</source>
        <translation>Создание полости в модели</translation>
    </message>
    <message>
        <source>Nothing hollowed: the model has no interior at a wall thickness of %1 mm.</source>
        <translation>Полость не создана: при толщине стенки %1 mm у модели нет внутреннего объёма.</translation>
    </message>
    <message>
        <source>The model is too large to hollow at a wall thickness of %1 mm: it would need about %2 MB of memory, more than the %3 MB allowed.</source>
        <translation>Модель слишком велика для создания полости при толщине стенки %1 mm: потребуется около %2 MB памяти, больше допустимых %3 MB.</translation>
    </message>
</context>
</TS>
