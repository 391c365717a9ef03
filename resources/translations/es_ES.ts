<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Los segmentos de las capas ahora se muestran en color&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Added the function of Edge Flickering in slice&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Se añadió la función de parpadeo de bordes al laminar&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Optimized the liquid level calibration process of the first generation printer&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Se optimizó la calibración del nivel de líquido de la impresora de primera generación&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Show and hide the  Manipulators &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Mostrar y ocultar los manipuladores &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HollowUI</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Vaciar</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Grosor</translation>
    </message>
</context>
<context>
    <name>MeditChooseDialog</name>
    <message>
        <source>Model List</source>
        <translation>Lista de modelos</translation>
    </message>
    <message>
        <source>Keep original coordinates</source>
        <translation>Conservar coordenadas originales</translation>
    </message>
    <message>
        <source>Please select at least one model to load.</source>
        <translation>Seleccione al menos un modelo para cargar.</translation>
    </message>
</context>
<context>
    <name>OrvoCheckBoxItem</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
</context>
<context>
    <name>OrvoCompanyEditForm</name>
    <message>
        <source>Profile Settings</source>
        <translation>Ajustes del perfil</translation>
    </message>
    <message>
        <source>Manufacturer Settings</source>
        <translation>Ajustes del fabricante</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Archivo de configuración (*.ocfg)</translation>
    </message>
    <message>
        <source>The Manufacturer cannot be deleted. At least one Manufacturer is required.</source>
        <translation>No se puede eliminar el fabricante. Se necesita al menos uno.</translation>
    </message>
    <message>
        <source>The Manufacturer name is not valid.</source>
        <translation>El nombre del fabricante no es válido.</translation>
    </message>
    <message>
        <source>The imported profile does not contain any manufacturer,please import it in Profile Settings.</source>
        <translation>El perfil importado no contiene ningún fabricante; impórtelo en Ajustes del perfil.</translation>
    </message>
    <message>
        <source>New Manufacturer</source>
        <translation>Nuevo fabricante</translation>
    </message>
</context>
<context>
    <name>OrvoCopyUI</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Number of copies</source>
        <translation>Número de copias</translation>
    </message>
</context>
<context>
    <name>OrvoCreateSupports</name>
    <message>
        <source>Generating Supports</source>
        <translation>Generando soportes</translation>
    </message>
    <message>
        <source>The support parameters cannot make supports: spacing, radii and head length must be positive.</source>
        <translation>Los parámetros no permiten crear soportes: la separación, los radios y la longitud de la cabeza deben ser positivos.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the graphics driver gave no usable off-screen rendering.</source>
        <translation>No se pueden generar soportes: el controlador gráfico no ofreció un renderizado fuera de pantalla utilizable.</translation>
    </message>
</context>
<context>
    <name>OrvoDentalWin</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Organizar automáticamente</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Separación</translation>
    </message>
    <message>
        <source>Dental Model</source>
        <translation>Modelo dental</translation>
    </message>
</context>
<context>
    <name>OrvoDigHoleWidget</name>
    <message>
        <source>  mm</source>
        <translation>  mm</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Keep subtracted parts</source>
        <translation>Conservar las partes restadas</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Cilindro</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Cubo</translation>
    </message>
    <message>
        <source>Hexahedron</source>
        <translation>Hexaedro</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidad</translation>
    </message>
</context>
<context>
    <name>OrvoEditSupportUI</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diámetro</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Longitud de la cabeza</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Tamaño del punto de contacto</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>Soportes secundarios</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Quitar todo</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
</context>
<context>
    <name>OrvoExportSlice</name>
    <message>
        <source>Saving slice</source>
        <translation>Guardando corte</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OrvoFontWidget</name>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Grosor</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Bulge</source>
        <translation>En relieve</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>Hundido</translation>
    </message>
</context>
<context>
    <name>OrvoGeneralSupportUI</name>
    <message>
        <source>Generate</source>
        <translation>Generar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>Altura de elevación</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>Se recomienda 5mm</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Separación</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diámetro</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Longitud de la cabeza</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Tamaño del punto de contacto</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Internos</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>ADVANCED</source>
        <translation>AVANZADO</translation>
    </message>
    <message>
        <source>Collision Detect</source>
        <translation>Detección de colisiones</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Patrón</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Head Type</source>
        <translation>Tipo de cabeza</translation>
    </message>
    <message>
        <source>Base Type</source>
        <translation>Tipo de base</translation>
    </message>
    <message>
        <source>Base Thickness</source>
        <translation>Grosor de la base</translation>
    </message>
    <message>
        <source>Title Angle</source>
        <translation>Ángulo de inclinación</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>Árbol</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punto</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineal</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Completo</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Triangular</translation>
    </message>
</context>
<context>
    <name>OrvoLoginWindow</name>
    <message>
        <source>Please enter email or password.</source>
        <translation>Introduzca el correo electrónico o la contraseña.</translation>
    </message>
    <message>
        <source>Network error, please try again.</source>
        <translation>Error de red, inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The password you entered is incorrect. Please try again.</source>
        <translation>La contraseña introducida es incorrecta. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The account  you entered does not exit. Please try again.</source>
        <translation>La cuenta introducida no existe. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>La dirección de la nube no es de confianza; no se abrió.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Recordarme</translation>
    </message>
    <message>
        <source>          Forgot Password</source>
        <translation>          Olvidé la contraseña</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrarse</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Acceder</translation>
    </message>
    <message>
        <source>Open Cloud Link</source>
        <translation>Abrir enlace de la nube</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OrvoMainWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>Error de OpenGL</translation>
    </message>
    <message>
        <source>Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>Su versión de OpenGL es demasiado antigua para mostrar el gráfico. Se necesita OpenGL 2.1 o superior. Actualice los controladores gráficos.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>logout</source>
        <translation>cerrar sesión</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Scan to Model</source>
        <translation>Escaneo a modelo</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Vaciar</translation>
    </message>
    <message>
        <source>Hole</source>
        <translation>Agujero</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>Organizar</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Soportes</translation>
    </message>
    <message>
        <source>ORVO Cloud</source>
        <translation>Nube ORVO</translation>
    </message>
    <message>
        <source>login</source>
        <translation>acceder</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>A la plataforma</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Centrado</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Reflejar X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Reflejar Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Reflejar Z</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>¿Desea guardar el proyecto actual?</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>Exportar STL</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>Organizar automáticamente</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Cannot open multiple OSLR files at the same time.</source>
        <translation>No se pueden abrir varios archivos OSLR a la vez.</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>No se pueden abrir varios archivos de proyecto a la vez.</translation>
    </message>
    <message>
        <source>Cannot open multiple SLC files at the same time.</source>
        <translation>No se pueden abrir varios archivos SLC a la vez.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>El modelo es demasiado grande, ¿desea reducirlo para que quepa en el área de impresión?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>El modelo parece muy pequeño y puede estar en pulgadas. ¿Desea escalarlo de pulgadas a milímetros?</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Error de archivo</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>El archivo está dañado y no se puede abrir.</translation>
    </message>
    <message>
        <source>Orvo Industrial is busy, try again later.</source>
        <translation>Orvo Industrial está ocupado, inténtelo más tarde.</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Impresora desconocida:</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>El modelo no pudo repararse por completo. Revise las capas antes de imprimir. </translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files (*.slc)</source>
        <translation>Todos (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;Archivos STL (*.stl);;Archivos OBJ (*.obj);;Archivos 3MF (*.3mf);;Archivos AMF (*.amf);;Proyecto Orvo (*.oprj);;Archivos de corte (*.oslr);;Archivos SLC (*.slc)</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>No se pudo guardar el proyecto.</translation>
    </message>
    <message>
        <source>There is no free space left on the tray for these models. They were placed beside the others:</source>
        <translation>No queda espacio libre en la bandeja para estos modelos. Se colocaron junto a los demás:</translation>
    </message>
    <message>
        <source>Repair Failed. Please try another position.</source>
        <translation>Error en la reparación. Pruebe otra posición.</translation>
    </message>
    <message>
        <source>Failed to dig holes. Please try another position.</source>
        <translation>No se pudieron abrir agujeros. Pruebe otra posición.</translation>
    </message>
    <message>
        <source>Split Failed. Please try another position.</source>
        <translation>Error al cortar. Pruebe otra posición.</translation>
    </message>
    <message>
        <source>Label Failed. Please try another position.</source>
        <translation>Error en la etiqueta. Pruebe otra posición.</translation>
    </message>
    <message>
        <source>Hollow Failed. Only one model can be hollowed out at a time!</source>
        <translation>Error al vaciar. ¡Solo se puede vaciar un modelo a la vez!</translation>
    </message>
    <message>
        <source>The font file %1 cannot be opened.</source>
        <translation>No se puede abrir el archivo de fuente %1.</translation>
    </message>
</context>
<context>
    <name>OrvoMainWindow</name>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>ORVO Vevazavi Version</source>
        <translation>Versión de ORVO Vevazavi</translation>
    </message>
    <message>
        <source> is already the latest version, no need to update.</source>
        <translation> ya es la versión más reciente, no es necesario actualizar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>A new version of ORVO Vevazavi (v </source>
        <translation>Una nueva versión de ORVO Vevazavi (v </translation>
    </message>
    <message>
        <source>) is available! 
Would you like to updrade now ?</source>
        <translation>) está disponible.
¿Desea actualizar ahora?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The download address is not trusted; it was not opened.</source>
        <translation>La dirección de descarga no es de confianza; no se abrió.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>El proyecto ha cambiado. ¿Desea guardar los cambios antes de cerrar? </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <comment>keys</comment>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <comment>keys</comment>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Abrir reciente</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Ejemplos</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <comment>keys</comment>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>Exportar STL</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <comment>keys</comment>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <comment>keys</comment>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>S</source>
        <comment>keys</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>R</source>
        <comment>keys</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>M</source>
        <comment>keys</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Soportes</translation>
    </message>
    <message>
        <source>G</source>
        <comment>keys</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <comment>keys</comment>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Deseleccionar todo</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>Duplicar selección</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <comment>keys</comment>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Eliminar selección</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>keys</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Mirror X Selected</source>
        <translation>Reflejar selección en X</translation>
    </message>
    <message>
        <source>Ctrl+Shift+X</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+X</translation>
    </message>
    <message>
        <source>Mirror Y Selected</source>
        <translation>Reflejar selección en Y</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Y</translation>
    </message>
    <message>
        <source>Mirror Z Selected</source>
        <translation>Reflejar selección en Z</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Perspective View</source>
        <translation>Vista en perspectiva</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <comment>keys</comment>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Vista izquierda</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <comment>keys</comment>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Vista derecha</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <comment>keys</comment>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Vista superior</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <comment>keys</comment>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Vista frontal</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <comment>keys</comment>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Show Manipulator</source>
        <translation>Mostrar manipulador</translation>
    </message>
    <message>
        <source>Show Side Panel </source>
        <translation>Mostrar panel lateral </translation>
    </message>
    <message>
        <source>Show Toolbar</source>
        <translation>Mostrar barra de herramientas</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Build Platform-lite</source>
        <translation>Plataforma ligera</translation>
    </message>
    <message>
        <source>About ORVO Vevazavi</source>
        <translation>Acerca de ORVO Vevazavi</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Ayuda en línea</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Novedades</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Notas de la versión</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Borrar menú</translation>
    </message>
    <message>
        <source>The update service could not be reached.</source>
        <translation>No se pudo conectar con el servicio de actualizaciones.</translation>
    </message>
    <message>
        <source>There was a problem parsing printRequest file.</source>
        <translation>Se produjo un problema al analizar el archivo printRequest.</translation>
    </message>
    <message>
        <source>Element Files does not exist in printRequest file.</source>
        <translation>El elemento Files no existe en el archivo printRequest.</translation>
    </message>
    <message>
        <source>Element File does not exist in printRequest file.</source>
        <translation>El elemento File no existe en el archivo printRequest.</translation>
    </message>
    <message>
        <source>Element path does not exist in printRequest file.</source>
        <translation>El elemento path no existe en el archivo printRequest.</translation>
    </message>
    <message>
        <source>Element path value is empty in printRequest file.</source>
        <translation>El valor del elemento path está vacío en el archivo printRequest.</translation>
    </message>
    <message>
        <source>Element Material value is empty in printRequest file.</source>
        <translation>El valor del elemento Material está vacío en el archivo printRequest.</translation>
    </message>
    <message>
        <source>Element Material does not exist in printRequest file.</source>
        <translation>El elemento Material no existe en el archivo printRequest.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Archivo:</translation>
    </message>
    <message>
        <source> is not exist.</source>
        <translation> no existe.</translation>
    </message>
</context>
<context>
    <name>OrvoMessageBox</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
</context>
<context>
    <name>OrvoModeSpliteHelper</name>
    <message>
        <source>Splitting Model...</source>
        <translation>Cortando el modelo...</translation>
    </message>
</context>
<context>
    <name>OrvoModelDataToOffFormat</name>
    <message>
        <source>Splitting...</source>
        <translation>Cortando...</translation>
    </message>
    <message>
        <source>Digging Hole...</source>
        <translation>Abriendo agujero...</translation>
    </message>
    <message>
        <source>Adding Label...</source>
        <translation>Añadiendo etiqueta...</translation>
    </message>
    <message>
        <source>Adding Base...</source>
        <translation>Añadiendo base...</translation>
    </message>
    <message>
        <source>Repairing...</source>
        <translation>Reparando...</translation>
    </message>
    <message>
        <source>Repairing......</source>
        <translation>Reparando......</translation>
    </message>
</context>
<context>
    <name>OrvoModelInstanceManager</name>
    <message>
        <source>Repair Model</source>
        <translation>Reparar modelo</translation>
    </message>
</context>
<context>
    <name>OrvoModelItemWidget</name>
    <message>
        <source>Needs Repair</source>
        <translation>Necesita reparación</translation>
    </message>
</context>
<context>
    <name>OrvoModelLayout</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Organizar automáticamente</translation>
    </message>
    <message>
        <source>Redirection</source>
        <translation>Reorientar</translation>
    </message>
</context>
<context>
    <name>OrvoModelLoader</name>
    <message>
        <source>Loading</source>
        <translation>Cargando</translation>
    </message>
</context>
<context>
    <name>OrvoModelRepair</name>
    <message>
        <source>Repairing</source>
        <translation>Reparando</translation>
    </message>
</context>
<context>
    <name>OrvoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>A la plataforma</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Centrado</translation>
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
        <translation>  mm</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigManager</name>
    <message>
        <source>The printer configuration in the settings folder %1 cannot be written. Changes to printers and profiles cannot be saved.</source>
        <translation>No se puede escribir la configuración de impresoras en la carpeta de ajustes %1. Los cambios de impresoras y perfiles no se pueden guardar.</translation>
    </message>
    <message>
        <source>The settings folder %1 cannot be used. The built-in printer catalogue is used; changes to printers and profiles cannot be saved.</source>
        <translation>No se puede usar la carpeta de ajustes %1. Se usa el catálogo integrado; los cambios de impresoras y perfiles no se pueden guardar.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 cannot be read (%2). The built-in printer catalogue is used.</source>
        <translation>No se puede leer el archivo de configuración %1 (%2). Se usa el catálogo de impresoras integrado.</translation>
    </message>
    <message>
        <source>The empty printer configuration file %1 cannot be replaced. The built-in printer catalogue is used.</source>
        <translation>No se puede reemplazar el archivo de configuración vacío %1. Se usa el catálogo de impresoras integrado.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 is damaged and could not be moved aside. It was left unchanged; the built-in printer catalogue is used.</source>
        <translation>El archivo de configuración %1 está dañado y no se pudo apartar. Se dejó sin cambios; se usa el catálogo de impresoras integrado.</translation>
    </message>
    <message>
        <source>The printer configuration file could not be read and was kept as %1. A new configuration was created from the built-in printer catalogue.</source>
        <translation>No se pudo leer el archivo de configuración y se guardó como %1. Se creó una configuración nueva a partir del catálogo integrado.</translation>
    </message>
    <message>
        <source>No file was chosen.</source>
        <translation>No se eligió ningún archivo.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
    <message>
        <source>The printer configuration cannot be read.</source>
        <translation>No se puede leer la configuración de impresoras.</translation>
    </message>
    <message>
        <source>The printer configuration cannot be written: %1</source>
        <translation>No se puede escribir la configuración de impresoras: %1</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigMessageNotifier</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterItem</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etiqueta de texto</translation>
    </message>
    <message>
        <source>warnning</source>
        <translation>advertencia</translation>
    </message>
    <message>
        <source>Please login!</source>
        <translation>¡Inicie sesión!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>La dirección de la nube no es de confianza; no se abrió.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterNet</name>
    <message>
        <source>The IP address is invalid.</source>
        <translation>La dirección IP no es válida.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Connecting %1...</source>
        <translation>Conectando %1...</translation>
    </message>
    <message>
        <source>Connecting. Please wait...</source>
        <translation>Conectando. Espere, por favor...</translation>
    </message>
    <message>
        <source>Failed to connect the printer.
Please check IP Address or your printer&apos;s network.</source>
        <translation>No se pudo conectar con la impresora.
Compruebe la dirección IP o la red de la impresora.</translation>
    </message>
    <message>
        <source>The printer type is not match.
Please select other printer.</source>
        <translation>El tipo de impresora no coincide.
Seleccione otra impresora.</translation>
    </message>
    <message>
        <source>Failed to login the selected printer.
Please check your printer and network.</source>
        <translation>No se pudo iniciar sesión en la impresora seleccionada.
Compruebe la impresora y la red.</translation>
    </message>
    <message>
        <source>The printer has exist. 
 sn:</source>
        <translation>La impresora ya existe.
 N.º de serie:</translation>
    </message>
    <message>
        <source>Printer added successfully.</source>
        <translation>Impresora añadida correctamente.</translation>
    </message>
    <message>
        <source>connection successful!</source>
        <translation>¡Conexión correcta!</translation>
    </message>
    <message>
        <source>Network error.Check your printer&apos;s network connection and try again</source>
        <translation>Error de red. Compruebe la conexión de red de la impresora e inténtelo de nuevo</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Buscando...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Scanning files. Please wait...</source>
        <translation>Analizando archivos. Espere, por favor...</translation>
    </message>
    <message>
        <source>Failed to get slice in your Printer.</source>
        <translation>No se pudo obtener el corte de la impresora.</translation>
    </message>
    <message>
        <source>No slice file Found.</source>
        <translation>No se encontró ningún archivo de corte.</translation>
    </message>
    <message>
        <source>No printer found.</source>
        <translation>No se encontró ninguna impresora.</translation>
    </message>
    <message>
        <source>Failed to delete slice file in the selected printer.
Please check your printer and network.</source>
        <translation>No se pudo eliminar el archivo de corte de la impresora seleccionada.
Compruebe la impresora y la red.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this printer ?</source>
        <translation>¿Seguro que desea eliminar esta impresora?</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Printer list is empty</source>
        <translation>La lista de impresoras está vacía</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this slice ?</source>
        <translation>¿Seguro que desea eliminar este corte?</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterReconciler</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Impresora desconocida:</translation>
    </message>
    <message>
        <source>The printer %1 of the project has settings no printer can have; it was not added.</source>
        <translation>La impresora %1 del proyecto tiene una configuración que ninguna impresora puede tener; no se ha añadido.</translation>
    </message>
    <message>
        <source>The project was made for a %1 with other dimensions; the configured printer was kept.</source>
        <translation>El proyecto se hizo para una %1 con otras dimensiones; se ha mantenido la impresora configurada.</translation>
    </message>
    <message>
        <source>The current material：</source>
        <translation>El material actual:</translation>
    </message>
    <message>
        <source> does not exist in the Profile list. Please select one manually.</source>
        <translation> no existe en la lista de perfiles. Seleccione uno manualmente.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterSearch</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Printers on the network cannot be searched: the DNS-SD service (avahi-daemon) does not answer on this computer (error %1).
Add the printer by its address instead.</source>
        <translation>No se pueden buscar impresoras en la red: el servicio DNS-SD (avahi-daemon) no responde en este equipo (error %1).
Añada la impresora por su dirección.</translation>
    </message>
</context>
<context>
    <name>OrvoProfileEditForm</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>Inicial</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Grosor de capa:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>Capas iniciales:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Capas de transición:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Tiempo de exposición:</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Tiempo de enfriamiento:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Velocidad del motor:</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Altura de elevación:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>Contracción interna:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Contracción externa:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Antialiasing:</translation>
    </message>
    <message>
        <source>Grey Level:</source>
        <translation>Nivel de gris:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Desenfoque de imagen:</translation>
    </message>
    <message>
        <source>Kernel Size:</source>
        <translation>Tamaño del núcleo:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Desplazamiento X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Desplazamiento Y:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Desplazamiento Z:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>Potencia LED:</translation>
    </message>
    <message>
        <source>Currency:</source>
        <translation>Moneda:</translation>
    </message>
    <message>
        <source>Resin Density:</source>
        <translation>Densidad de resina:</translation>
    </message>
    <message>
        <source>Resin Cost:</source>
        <translation>Coste de resina:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Inicio:</translation>
    </message>
    <message>
        <source>Interlayer:</source>
        <translation>Entre capas:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Fin:</translation>
    </message>
    <message>
        <source>Profile Settings</source>
        <translation>Ajustes del perfil</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Resina</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>Código G</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Before Light</source>
        <translation>Antes de la luz</translation>
    </message>
    <message>
        <source>After Light</source>
        <translation>Tras la luz</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>Before Down</source>
        <translation>Antes de bajar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The profile cannot be deleted. At least one profile is required.</source>
        <translation>No se puede eliminar el perfil. Se necesita al menos uno.</translation>
    </message>
    <message>
        <source>The profile name is not valid.</source>
        <translation>El nombre del perfil no es válido.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Archivo de configuración (*.ocfg)</translation>
    </message>
    <message>
        <source>The default profile cannot be deleted!</source>
        <translation>¡El perfil predeterminado no se puede eliminar!</translation>
    </message>
    <message>
        <source>The imported profile&apos;s Manufacturer is %u. Are you sure you want to import it and switch to %u?</source>
        <translation>El fabricante del perfil importado es %u. ¿Seguro que desea importarlo y cambiar a %u?</translation>
    </message>
    <message>
        <source>Replace or Skip Files</source>
        <translation>Reemplazar u omitir archivos</translation>
    </message>
    <message>
        <source>The destination has %n files with the same names</source>
        <translation>El destino tiene %n archivos con el mismo nombre</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>The profiles could not be exported to %1: %2</source>
        <translation>No se pudieron exportar los perfiles a %1: %2</translation>
    </message>
    <message>
        <source>The profiles could not be imported from %1: %2</source>
        <translation>No se pudieron importar los perfiles de %1: %2</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>Nuevo perfil</translation>
    </message>
    <message>
        <source>the printer configuration cannot take them.</source>
        <translation>la configuración de impresoras no puede admitirlos.</translation>
    </message>
</context>
<context>
    <name>OrvoReadSLC</name>
    <message>
        <source>Slice not found!</source>
        <translation>¡No se encontró el corte!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Sin corte</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Guardar corte</translation>
    </message>
</context>
<context>
    <name>OrvoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>Alinear plano inferior</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Restablecer rotación</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
</context>
<context>
    <name>OrvoSTLExport</name>
    <message>
        <source>Saving</source>
        <translation>Guardando</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2 triangles are more than an STL file can hold.</source>
        <translation>No se puede escribir %1: %2 triángulos son más de los que cabe en un archivo STL.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>No se puede abrir %1: %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>No se pudo escribir %1: %2</translation>
    </message>
</context>
<context>
    <name>OrvoScanDentalModelReapairForm</name>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Tres puntos</translation>
    </message>
    <message>
        <source>Horizontal Plane</source>
        <translation>Plano horizontal</translation>
    </message>
    <message>
        <source>Base-Height</source>
        <translation>Altura de base</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
</context>
<context>
    <name>OrvoSceneExporter</name>
    <message>
        <source>Saving</source>
        <translation>Guardando</translation>
    </message>
    <message>
        <source>The archive cannot be created.</source>
        <translation>No se puede crear el archivo comprimido.</translation>
    </message>
    <message>
        <source>The archive entry cannot be created.</source>
        <translation>No se puede crear la entrada del archivo comprimido.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>No se puede escribir el archivo.</translation>
    </message>
</context>
<context>
    <name>OrvoSendLocalSlices</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Slice File: %1.is not exit.Please slice first.</source>
        <translation>El archivo de corte %1 no existe. Lamine primero.</translation>
    </message>
    <message>
        <source>Failed to connect the printer:%1.
Please check Network and try again.</source>
        <translation>No se pudo conectar con la impresora: %1.
Compruebe la red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Failed to log in the printer:%1.
Please check Network and try again.</source>
        <translation>No se pudo iniciar sesión en la impresora: %1.
Compruebe la red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Failed to get remote file list form selected printer.</source>
        <translation>No se pudo obtener la lista de archivos de la impresora seleccionada.</translation>
    </message>
    <message>
        <source>Failed to delete slice file [ %1 ]</source>
        <translation>No se pudo eliminar el archivo de corte [ %1 ]</translation>
    </message>
    <message>
        <source>Failed to send slice to your printer:%1.
Please check network and try again.</source>
        <translation>No se pudo enviar el corte a la impresora: %1.
Compruebe la red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Slice has been send to your printer:%1 successfully.</source>
        <translation>El corte se envió correctamente a la impresora: %1.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled.</source>
        <translation>Se canceló el envío del corte a la impresora: %1.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled; the partial file could not be removed.</source>
        <translation>Se canceló el envío del corte a la impresora: %1; no se pudo eliminar el archivo parcial.</translation>
    </message>
    <message>
        <source>The partial file %1 could not be removed from the printer.</source>
        <translation>No se pudo eliminar de la impresora el archivo parcial %1.</translation>
    </message>
    <message>
        <source>The printer answered: %1</source>
        <translation>La impresora respondió: %1</translation>
    </message>
    <message>
        <source>The printer took longer than %1 s for this step (slower than %2 KiB/s).</source>
        <translation>La impresora tardó más de %1 s en este paso (menos de %2 KiB/s).</translation>
    </message>
</context>
<context>
    <name>OrvoSizeSetWin</name>
    <message>
        <source>Scale: </source>
        <translation>Escala: </translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Unidades:</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>Restablecer escala</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Escala uniforme</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>pulg</translation>
    </message>
</context>
<context>
    <name>OrvoSlice2DView</name>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>OrvoSliceView</name>
    <message>
        <source>3D Viewer</source>
        <translation>Visor 3D</translation>
    </message>
    <message>
        <source>Loading Slice File</source>
        <translation>Cargando archivo de corte</translation>
    </message>
    <message>
        <source>Loading SLC File</source>
        <translation>Cargando archivo SLC</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
Error:%1</source>
        <translation>Se produjo un error al leer el archivo de corte.
Error: %1</translation>
    </message>
    <message>
        <source>An error occurred while reading SLC file.</source>
        <translation>Se produjo un error al leer el archivo SLC.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>This operation occupies too much resources and may cause the operation to freeze.</source>
        <translation>Esta operación consume demasiados recursos y puede bloquear el programa.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
The image of layer %1 is damaged and cannot be read.
Error:%2</source>
        <translation>Se produjo un error al leer el archivo de corte.
La imagen de la capa %1 está dañada y no se puede leer.
Error: %2</translation>
    </message>
</context>
<context>
    <name>OrvoSliceWoker</name>
    <message>
        <source>Preprocessing</source>
        <translation>Preprocesando</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>Laminando</translation>
    </message>
</context>
<context>
    <name>OrvoSpliteView</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Keep Lower</source>
        <translation>Conservar la parte inferior</translation>
    </message>
    <message>
        <source>Keep Upper</source>
        <translation>Conservar la parte superior</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Tres puntos</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Plano</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Girar</translation>
    </message>
</context>
<context>
    <name>OrvoSupportManager</name>
    <message>
        <source>Generate supports</source>
        <translation>Generar soportes</translation>
    </message>
    <message>
        <source>Remove supports</source>
        <translation>Quitar soportes</translation>
    </message>
    <message>
        <source>Delete supports</source>
        <translation>Eliminar soportes</translation>
    </message>
    <message>
        <source>Add support</source>
        <translation>Añadir soporte</translation>
    </message>
    <message>
        <source>Turn support heads</source>
        <translation>Girar cabezas de soporte</translation>
    </message>
    <message>
        <source>Select support</source>
        <translation>Seleccionar soporte</translation>
    </message>
    <message>
        <source>Select supports</source>
        <translation>Seleccionar soportes</translation>
    </message>
</context>
<context>
    <name>OrvoSupportUIContainer</name>
    <message>
        <source>Supports</source>
        <translation>Soportes</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>Consulte la ayuda de «Editar soportes»</translation>
    </message>
    <message>
        <source>Edit Supports</source>
        <translation>Editar soportes</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>Árbol</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>Octágono</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
</context>
<context>
    <name>RepairModel</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Repair Model</source>
        <translation>Reparar modelo</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Only small holes</source>
        <translation>Solo agujeros pequeños</translation>
    </message>
    <message>
        <source>Invert Model</source>
        <translation>Invertir modelo</translation>
    </message>
</context>
<context>
    <name>RightTools</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The printer list could not be updated.</source>
        <translation>No se pudo actualizar la lista de impresoras.</translation>
    </message>
    <message>
        <source>Please select a profile first.</source>
        <translation>Seleccione primero un perfil.</translation>
    </message>
    <message>
        <source>There is no slice at </source>
        <translation>No hay ningún corte en </translation>
    </message>
    <message>
        <source> and your print may fail.Please re-check your model,and try again.</source>
        <translation> y la impresión puede fallar. Revise el modelo e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>No hay espacio suficiente en la partición del sistema.</translation>
    </message>
    <message>
        <source>A support part could not be built, so the supports cannot be sliced. Generate the supports again.</source>
        <translation>No se pudo construir una parte de soporte, así que los soportes no se pueden laminar. Genere los soportes de nuevo.</translation>
    </message>
    <message>
        <source>The layer thickness of the profile or the screen of the printer cannot be used for slicing. Please check the profile and the printer.</source>
        <translation>El grosor de capa del perfil o la pantalla de la impresora no sirven para laminar. Compruebe el perfil y la impresora.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; cannot be sliced: its value %2 is %3. Please correct it in the profile editor.</source>
        <translation>El perfil &quot;%1&quot; no se puede laminar: su valor %2 es %3. Corríjalo en el editor de perfiles.</translation>
    </message>
    <message>
        <source>The SLC layer thicknes:%1 is inconsistent with the current profile.
Are you sure to continue saving slice?</source>
        <translation>El grosor de capa del SLC (%1) no coincide con el perfil actual.
¿Seguro que desea seguir guardando el corte?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Slice not found or Printer not found, please slice a model first</source>
        <translation>No se encontró el corte o la impresora; lamine primero un modelo</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Sin corte</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Guardar corte</translation>
    </message>
    <message>
        <source>The printer has no pixel size, so the slice cannot be saved. Please choose another printer.</source>
        <translation>La impresora no tiene tamaño de píxel, así que el corte no se puede guardar. Elija otra impresora.</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>Seleccione primero una impresora.</translation>
    </message>
    <message>
        <source>Slice file is empty.Please slice model first.</source>
        <translation>El archivo de corte está vacío. Lamine primero el modelo.</translation>
    </message>
    <message>
        <source>No printer connected. Please add a printer first.</source>
        <translation>No hay ninguna impresora conectada. Añada primero una impresora.</translation>
    </message>
    <message>
        <source>Please slice first.</source>
        <translation>Primero lamine el modelo.</translation>
    </message>
    <message>
        <source>File is sending.Please try again later</source>
        <translation>El archivo se está enviando. Inténtelo más tarde</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Subiendo</translation>
    </message>
    <message>
        <source>The printer %1 could not be added: the printer configuration %2 cannot be changed.</source>
        <translation>No se pudo añadir la impresora %1: la configuración de impresoras %2 no se puede cambiar.</translation>
    </message>
    <message>
        <source>The printer %1 could not be removed: the printer configuration %2 cannot be changed.</source>
        <translation>No se pudo quitar la impresora %1: la configuración de impresoras %2 no se puede cambiar.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Reflejar X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Reflejar Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Reflejar Z</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>A la plataforma</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Centrado</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Grosor de capa:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Capas:</translation>
    </message>
    <message>
        <source>Estimated Time:</source>
        <translation>Tiempo estimado:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volumen:</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>Capas iniciales:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Capas de transición:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Tiempo de exposición:</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Tiempo de enfriamiento:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Velocidad del motor:</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Altura de elevación:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>Contracción interna:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Contracción externa:</translation>
    </message>
    <message>
        <source>Initial Exposure Time:</source>
        <translation>Tiempo de exposición inicial:</translation>
    </message>
    <message>
        <source>Initial Cool Down Time:</source>
        <translation>Tiempo de enfriamiento inicial:</translation>
    </message>
    <message>
        <source>Initial Motor Speed:</source>
        <translation>Velocidad inicial del motor:</translation>
    </message>
    <message>
        <source>Initial Rise Height:</source>
        <translation>Altura de elevación inicial:</translation>
    </message>
    <message>
        <source>Initial Shrink Internal:</source>
        <translation>Contracción interna inicial:</translation>
    </message>
    <message>
        <source>Initial Shrink External:</source>
        <translation>Contracción externa inicial:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Desplazamiento X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Desplazamiento Y:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Desplazamiento Z:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Antialiasing:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Desenfoque de imagen:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>Potencia LED:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> Lista de modelos</translation>
    </message>
    <message>
        <source> Printers</source>
        <translation> Impresoras</translation>
    </message>
    <message>
        <source> Profiles</source>
        <translation> Perfiles</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricante</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Volver</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Laminar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
</context>
<context>
    <name>orvoHollow</name>
    <message>
        <source>Hollowing model</source>
        <translation>Vaciando el modelo</translation>
    </message>
    <message>
        <source>Nothing hollowed: the model has no interior at a wall thickness of %1 mm.</source>
        <translation>No se vació nada: con un grosor de pared de %1 mm el modelo no tiene interior.</translation>
    </message>
    <message>
        <source>The model is too large to hollow at a wall thickness of %1 mm: it would need about %2 MB of memory, more than the %3 MB allowed.</source>
        <translation>El modelo es demasiado grande para vaciarlo con un grosor de pared de %1 mm: necesitaría unos %2 MB de memoria, más de los %3 MB permitidos.</translation>
    </message>
</context>
</TS>
