<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;切片分段改为彩色显示&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Added the function of Edge Flickering in slice&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;切片新增边缘闪烁功能&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Optimized the liquid level calibration process of the first generation printer&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;优化了第一代打印机的液位校准流程&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Show and hide the  Manipulators &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;显示和隐藏操纵器 &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HollowUI</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>壁厚</translation>
    </message>
</context>
<context>
    <name>MeditChooseDialog</name>
    <message>
        <source>Model List</source>
        <translation>模型列表</translation>
    </message>
    <message>
        <source>Keep original coordinates</source>
        <translation>保留原始坐标</translation>
    </message>
    <message>
        <source>Please select at least one model to load.</source>
        <translation>请至少选择一个要加载的模型。</translation>
    </message>
</context>
<context>
    <name>OrvoCheckBoxItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>OrvoCompanyEditForm</name>
    <message>
        <source>Profile Settings</source>
        <translation>配置设置</translation>
    </message>
    <message>
        <source>Manufacturer Settings</source>
        <translation>制造商设置</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>配置文件 (*.ocfg)</translation>
    </message>
    <message>
        <source>The Manufacturer cannot be deleted. At least one Manufacturer is required.</source>
        <translation>无法删除该制造商，至少需要一个制造商。</translation>
    </message>
    <message>
        <source>The Manufacturer name is not valid.</source>
        <translation>制造商名称无效。</translation>
    </message>
    <message>
        <source>The imported profile does not contain any manufacturer,please import it in Profile Settings.</source>
        <translation>导入的配置不含任何制造商，请在配置设置中导入。</translation>
    </message>
    <message>
        <source>New Manufacturer</source>
        <translation>新建制造商</translation>
    </message>
</context>
<context>
    <name>OrvoCopyUI</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Number of copies</source>
        <translation>副本数</translation>
    </message>
</context>
<context>
    <name>OrvoCreateSupports</name>
    <message>
        <source>Generating Supports</source>
        <translation>正在生成支撑</translation>
    </message>
    <message>
        <source>The support parameters cannot make supports: spacing, radii and head length must be positive.</source>
        <translation>支撑参数无法生成支撑：间距、半径和头部长度必须为正数。</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the graphics driver gave no usable off-screen rendering.</source>
        <translation>无法生成支撑：显卡驱动未提供可用的离屏渲染。</translation>
    </message>
</context>
<context>
    <name>OrvoDentalWin</name>
    <message>
        <source>Auto Arrange</source>
        <translation>自动排列</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>间距</translation>
    </message>
    <message>
        <source>Dental Model</source>
        <translation>牙科模型</translation>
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
        <translation>表单</translation>
    </message>
    <message>
        <source>Keep subtracted parts</source>
        <translation>保留减去的部分</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>圆柱体</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>立方体</translation>
    </message>
    <message>
        <source>Hexahedron</source>
        <translation>六棱柱</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深度</translation>
    </message>
</context>
<context>
    <name>OrvoEditSupportUI</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>直径</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>头部长度</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>接触点尺寸</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>次级支撑</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
</context>
<context>
    <name>OrvoExportSlice</name>
    <message>
        <source>Saving slice</source>
        <translation>正在保存切片</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OrvoFontWidget</name>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>厚度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Bulge</source>
        <translation>凸起</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>凹陷</translation>
    </message>
</context>
<context>
    <name>OrvoGeneralSupportUI</name>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>抬升高度</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>建议 5mm</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>间距</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>直径</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>头部长度</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>接触点尺寸</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>ADVANCED</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Collision Detect</source>
        <translation>碰撞检测</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>Head Type</source>
        <translation>头部类型</translation>
    </message>
    <message>
        <source>Base Type</source>
        <translation>底座类型</translation>
    </message>
    <message>
        <source>Base Thickness</source>
        <translation>底座厚度</translation>
    </message>
    <message>
        <source>Title Angle</source>
        <translation>倾斜角度</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>树状</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单一</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>点状</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>线性</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>完整</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>三角形</translation>
    </message>
</context>
<context>
    <name>OrvoLoginWindow</name>
    <message>
        <source>Please enter email or password.</source>
        <translation>请输入邮箱或密码。</translation>
    </message>
    <message>
        <source>Network error, please try again.</source>
        <translation>网络错误，请重试。</translation>
    </message>
    <message>
        <source>The password you entered is incorrect. Please try again.</source>
        <translation>密码错误，请重试。</translation>
    </message>
    <message>
        <source>The account  you entered does not exit. Please try again.</source>
        <translation>您输入的账户不存在，请重试。</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>云地址不可信，未打开。</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>          Forgot Password</source>
        <translation>          忘记密码</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Open Cloud Link</source>
        <translation>打开云链接</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OrvoMainWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>OpenGL 错误</translation>
    </message>
    <message>
        <source>Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>OpenGL 版本过低，无法显示图形。需要 OpenGL 2.1 或更高版本，请升级显卡驱动。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Scan to Model</source>
        <translation>扫描转模型</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>切割</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>Hole</source>
        <translation>孔</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>排列</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>ORVO Cloud</source>
        <translation>ORVO 云</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>落到平台</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 镜像</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 镜像</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 镜像</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>是否保存当前项目？</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>导出 STL</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>自动排列</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Cannot open multiple OSLR files at the same time.</source>
        <translation>不能同时打开多个 OSLR 文件。</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>不能同时打开多个项目文件。</translation>
    </message>
    <message>
        <source>Cannot open multiple SLC files at the same time.</source>
        <translation>不能同时打开多个 SLC 文件。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>模型过大，是否缩小以适应打印区域？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>模型看起来很小，可能以英寸为单位。是否将其从英寸缩放为毫米？</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>文件错误</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>文件已损坏，无法打开。</translation>
    </message>
    <message>
        <source>Orvo Industrial is busy, try again later.</source>
        <translation>Orvo Industrial 正忙，请稍后再试。</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>未知打印机：</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>模型未能完全修复，打印前请检查切片层。</translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files (*.slc)</source>
        <translation>全部 (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL 文件 (*.stl);;OBJ 文件 (*.obj);;3MF 文件 (*.3mf);;AMF 文件 (*.amf);;Orvo 项目 (*.oprj);;切片文件 (*.oslr);;SLC 文件 (*.slc)</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>项目无法保存。</translation>
    </message>
    <message>
        <source>There is no free space left on the tray for these models. They were placed beside the others:</source>
        <translation>托盘上已没有空位放置这些模型，它们已放在其他模型旁边：</translation>
    </message>
    <message>
        <source>Repair Failed. Please try another position.</source>
        <translation>修复失败，请尝试其他位置。</translation>
    </message>
    <message>
        <source>Failed to dig holes. Please try another position.</source>
        <translation>打孔失败，请尝试其他位置。</translation>
    </message>
    <message>
        <source>Split Failed. Please try another position.</source>
        <translation>切割失败，请尝试其他位置。</translation>
    </message>
    <message>
        <source>Label Failed. Please try another position.</source>
        <translation>添加标签失败，请尝试其他位置。</translation>
    </message>
    <message>
        <source>Hollow Failed. Only one model can be hollowed out at a time!</source>
        <translation>抽壳失败。一次只能抽壳一个模型！</translation>
    </message>
    <message>
        <source>The font file %1 cannot be opened.</source>
        <translation>无法打开字体文件 %1。</translation>
    </message>
</context>
<context>
    <name>OrvoMainWindow</name>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>ORVO Vevazavi Version</source>
        <translation>ORVO Vevazavi 版本</translation>
    </message>
    <message>
        <source> is already the latest version, no need to update.</source>
        <translation> 已是最新版本，无需更新。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>有可用更新</translation>
    </message>
    <message>
        <source>A new version of ORVO Vevazavi (v </source>
        <translation>ORVO Vevazavi 新版本（v </translation>
    </message>
    <message>
        <source>) is available! 
Would you like to updrade now ?</source>
        <translation>) 已发布！
是否立即升级？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The download address is not trusted; it was not opened.</source>
        <translation>下载地址不可信，未打开。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>项目已更改。关闭前是否保存更改？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <comment>keys</comment>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <comment>keys</comment>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>最近打开</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <comment>keys</comment>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>导出 STL</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <comment>keys</comment>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <comment>keys</comment>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>S</source>
        <comment>keys</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>R</source>
        <comment>keys</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>M</source>
        <comment>keys</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>G</source>
        <comment>keys</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <comment>keys</comment>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>取消全选</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>复制所选</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <comment>keys</comment>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>删除所选</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>keys</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Mirror X Selected</source>
        <translation>X 镜像所选</translation>
    </message>
    <message>
        <source>Ctrl+Shift+X</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+X</translation>
    </message>
    <message>
        <source>Mirror Y Selected</source>
        <translation>Y 镜像所选</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Y</translation>
    </message>
    <message>
        <source>Mirror Z Selected</source>
        <translation>Z 镜像所选</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Perspective View</source>
        <translation>透视图</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <comment>keys</comment>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左视图</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <comment>keys</comment>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右视图</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <comment>keys</comment>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>俯视图</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <comment>keys</comment>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>前视图</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <comment>keys</comment>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Show Manipulator</source>
        <translation>显示操纵器</translation>
    </message>
    <message>
        <source>Show Side Panel </source>
        <translation>显示侧边栏 </translation>
    </message>
    <message>
        <source>Show Toolbar</source>
        <translation>显示工具栏</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Build Platform-lite</source>
        <translation>精简打印平台</translation>
    </message>
    <message>
        <source>About ORVO Vevazavi</source>
        <translation>关于 ORVO Vevazavi</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>新功能</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>版本说明</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>清除菜单</translation>
    </message>
    <message>
        <source>The update service could not be reached.</source>
        <translation>无法连接到更新服务。</translation>
    </message>
    <message>
        <source>There was a problem parsing printRequest file.</source>
        <translation>解析 printRequest 文件时出现问题。</translation>
    </message>
    <message>
        <source>Element Files does not exist in printRequest file.</source>
        <translation>printRequest 文件中不存在 Files 元素。</translation>
    </message>
    <message>
        <source>Element File does not exist in printRequest file.</source>
        <translation>printRequest 文件中不存在 File 元素。</translation>
    </message>
    <message>
        <source>Element path does not exist in printRequest file.</source>
        <translation>printRequest 文件中不存在 path 元素。</translation>
    </message>
    <message>
        <source>Element path value is empty in printRequest file.</source>
        <translation>printRequest 文件中 path 元素的值为空。</translation>
    </message>
    <message>
        <source>Element Material value is empty in printRequest file.</source>
        <translation>printRequest 文件中 Material 元素的值为空。</translation>
    </message>
    <message>
        <source>Element Material does not exist in printRequest file.</source>
        <translation>printRequest 文件中不存在 Material 元素。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>文件：</translation>
    </message>
    <message>
        <source> is not exist.</source>
        <translation> 不存在。</translation>
    </message>
</context>
<context>
    <name>OrvoMessageBox</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>OrvoModeSpliteHelper</name>
    <message>
        <source>Splitting Model...</source>
        <translation>正在切割模型...</translation>
    </message>
</context>
<context>
    <name>OrvoModelDataToOffFormat</name>
    <message>
        <source>Splitting...</source>
        <translation>正在切割...</translation>
    </message>
    <message>
        <source>Digging Hole...</source>
        <translation>正在打孔...</translation>
    </message>
    <message>
        <source>Adding Label...</source>
        <translation>正在添加标签...</translation>
    </message>
    <message>
        <source>Adding Base...</source>
        <translation>正在添加底座...</translation>
    </message>
    <message>
        <source>Repairing...</source>
        <translation>正在修复...</translation>
    </message>
    <message>
        <source>Repairing......</source>
        <translation>正在修复......</translation>
    </message>
</context>
<context>
    <name>OrvoModelInstanceManager</name>
    <message>
        <source>Repair Model</source>
        <translation>修复模型</translation>
    </message>
</context>
<context>
    <name>OrvoModelItemWidget</name>
    <message>
        <source>Needs Repair</source>
        <translation>需要修复</translation>
    </message>
</context>
<context>
    <name>OrvoModelLayout</name>
    <message>
        <source>Auto Arrange</source>
        <translation>自动排列</translation>
    </message>
    <message>
        <source>Redirection</source>
        <translation>重新定向</translation>
    </message>
</context>
<context>
    <name>OrvoModelLoader</name>
    <message>
        <source>Loading</source>
        <translation>正在加载</translation>
    </message>
</context>
<context>
    <name>OrvoModelRepair</name>
    <message>
        <source>Repairing</source>
        <translation>正在修复</translation>
    </message>
</context>
<context>
    <name>OrvoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>落到平台</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>居中</translation>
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
        <translation>  毫米</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigManager</name>
    <message>
        <source>The printer configuration in the settings folder %1 cannot be written. Changes to printers and profiles cannot be saved.</source>
        <translation>无法写入设置文件夹 %1 中的打印机配置，打印机和配置的更改无法保存。</translation>
    </message>
    <message>
        <source>The settings folder %1 cannot be used. The built-in printer catalogue is used; changes to printers and profiles cannot be saved.</source>
        <translation>无法使用设置文件夹 %1。将使用内置打印机目录；打印机和配置的更改无法保存。</translation>
    </message>
    <message>
        <source>The printer configuration file %1 cannot be read (%2). The built-in printer catalogue is used.</source>
        <translation>无法读取打印机配置文件 %1（%2），将使用内置打印机目录。</translation>
    </message>
    <message>
        <source>The empty printer configuration file %1 cannot be replaced. The built-in printer catalogue is used.</source>
        <translation>无法替换空的打印机配置文件 %1，将使用内置打印机目录。</translation>
    </message>
    <message>
        <source>The printer configuration file %1 is damaged and could not be moved aside. It was left unchanged; the built-in printer catalogue is used.</source>
        <translation>打印机配置文件 %1 已损坏且无法移开，已保持不变；将使用内置打印机目录。</translation>
    </message>
    <message>
        <source>The printer configuration file could not be read and was kept as %1. A new configuration was created from the built-in printer catalogue.</source>
        <translation>打印机配置文件无法读取，已保存为 %1。已根据内置打印机目录创建新配置。</translation>
    </message>
    <message>
        <source>No file was chosen.</source>
        <translation>未选择文件。</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>无法读取文件：%1</translation>
    </message>
    <message>
        <source>The printer configuration cannot be read.</source>
        <translation>无法读取打印机配置。</translation>
    </message>
    <message>
        <source>The printer configuration cannot be written: %1</source>
        <translation>无法写入打印机配置：%1</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigMessageNotifier</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>warnning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please login!</source>
        <translation>请登录！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>云地址不可信，未打开。</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterNet</name>
    <message>
        <source>The IP address is invalid.</source>
        <translation>IP 地址无效。</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Connecting %1...</source>
        <translation>正在连接 %1...</translation>
    </message>
    <message>
        <source>Connecting. Please wait...</source>
        <translation>正在连接，请稍候...</translation>
    </message>
    <message>
        <source>Failed to connect the printer.
Please check IP Address or your printer&apos;s network.</source>
        <translation>连接打印机失败。
请检查 IP 地址或打印机网络。</translation>
    </message>
    <message>
        <source>The printer type is not match.
Please select other printer.</source>
        <translation>打印机类型不匹配。
请选择其他打印机。</translation>
    </message>
    <message>
        <source>Failed to login the selected printer.
Please check your printer and network.</source>
        <translation>登录所选打印机失败。
请检查打印机和网络。</translation>
    </message>
    <message>
        <source>The printer has exist. 
 sn:</source>
        <translation>打印机已存在。
 序列号：</translation>
    </message>
    <message>
        <source>Printer added successfully.</source>
        <translation>打印机添加成功。</translation>
    </message>
    <message>
        <source>connection successful!</source>
        <translation>连接成功！</translation>
    </message>
    <message>
        <source>Network error.Check your printer&apos;s network connection and try again</source>
        <translation>网络错误。请检查打印机的网络连接后重试</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>正在搜索...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Scanning files. Please wait...</source>
        <translation>正在扫描文件，请稍候...</translation>
    </message>
    <message>
        <source>Failed to get slice in your Printer.</source>
        <translation>无法获取打印机中的切片。</translation>
    </message>
    <message>
        <source>No slice file Found.</source>
        <translation>未找到切片文件。</translation>
    </message>
    <message>
        <source>No printer found.</source>
        <translation>未找到打印机。</translation>
    </message>
    <message>
        <source>Failed to delete slice file in the selected printer.
Please check your printer and network.</source>
        <translation>删除所选打印机中的切片文件失败。
请检查打印机和网络。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this printer ?</source>
        <translation>确定要删除此打印机吗？</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Printer list is empty</source>
        <translation>打印机列表为空</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this slice ?</source>
        <translation>确定要删除此切片吗？</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterReconciler</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>未知打印机：</translation>
    </message>
    <message>
        <source>The printer %1 of the project has settings no printer can have; it was not added.</source>
        <translation>项目中的打印机 %1 的设置不合理，未添加。</translation>
    </message>
    <message>
        <source>The project was made for a %1 with other dimensions; the configured printer was kept.</source>
        <translation>该项目是为尺寸不同的 %1 创建的；已保留当前配置的打印机。</translation>
    </message>
    <message>
        <source>The current material：</source>
        <translation>当前材料：</translation>
    </message>
    <message>
        <source> does not exist in the Profile list. Please select one manually.</source>
        <translation> 不在配置列表中，请手动选择。</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterSearch</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Printers on the network cannot be searched: the DNS-SD service (avahi-daemon) does not answer on this computer (error %1).
Add the printer by its address instead.</source>
        <translation>无法搜索网络上的打印机：本机的 DNS-SD 服务（avahi-daemon）无响应（错误 %1）。
请改为按地址添加打印机。</translation>
    </message>
</context>
<context>
    <name>OrvoProfileEditForm</name>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>初始</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>层厚：</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>初始层数：</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>过渡层数：</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>曝光时间：</translation>
    </message>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>冷却时间：</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>电机速度：</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>毫米/分</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>抬升高度：</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>内部收缩：</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>外部收缩：</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>抗锯齿：</translation>
    </message>
    <message>
        <source>Grey Level:</source>
        <translation>灰度：</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>图像模糊：</translation>
    </message>
    <message>
        <source>Kernel Size:</source>
        <translation>核大小：</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>X 偏移：</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Y 偏移：</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Z 偏移：</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED 功率：</translation>
    </message>
    <message>
        <source>Currency:</source>
        <translation>货币：</translation>
    </message>
    <message>
        <source>Resin Density:</source>
        <translation>树脂密度：</translation>
    </message>
    <message>
        <source>Resin Cost:</source>
        <translation>树脂成本：</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>开始：</translation>
    </message>
    <message>
        <source>Interlayer:</source>
        <translation>层间：</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>结束：</translation>
    </message>
    <message>
        <source>Profile Settings</source>
        <translation>配置设置</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>树脂</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>G 代码</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Before Light</source>
        <translation>曝光前</translation>
    </message>
    <message>
        <source>After Light</source>
        <translation>曝光后</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>两者</translation>
    </message>
    <message>
        <source>Before Down</source>
        <translation>下降前</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>是否保存更改？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The profile cannot be deleted. At least one profile is required.</source>
        <translation>无法删除该配置，至少需要一个配置。</translation>
    </message>
    <message>
        <source>The profile name is not valid.</source>
        <translation>配置名称无效。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>配置文件 (*.ocfg)</translation>
    </message>
    <message>
        <source>The default profile cannot be deleted!</source>
        <translation>默认配置无法删除！</translation>
    </message>
    <message>
        <source>The imported profile&apos;s Manufacturer is %u. Are you sure you want to import it and switch to %u?</source>
        <translation>导入配置的制造商为 %u。确定导入并切换到 %u 吗？</translation>
    </message>
    <message>
        <source>Replace or Skip Files</source>
        <translation>替换或跳过文件</translation>
    </message>
    <message>
        <source>The destination has %n files with the same names</source>
        <translation>目标位置有 %n 个同名文件</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>The profiles could not be exported to %1: %2</source>
        <translation>无法将配置导出到 %1：%2</translation>
    </message>
    <message>
        <source>The profiles could not be imported from %1: %2</source>
        <translation>无法从 %1 导入配置：%2</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>新建配置</translation>
    </message>
    <message>
        <source>the printer configuration cannot take them.</source>
        <translation>打印机配置无法接受这些内容。</translation>
    </message>
</context>
<context>
    <name>OrvoReadSLC</name>
    <message>
        <source>Slice not found!</source>
        <translation>未找到切片！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>无切片</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>保存切片</translation>
    </message>
</context>
<context>
    <name>OrvoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>底面对齐</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>重置旋转</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
</context>
<context>
    <name>OrvoSTLExport</name>
    <message>
        <source>Saving</source>
        <translation>正在保存</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2 triangles are more than an STL file can hold.</source>
        <translation>无法写入 %1：%2 个三角形超出了 STL 文件的容量。</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 写入失败：%2</translation>
    </message>
</context>
<context>
    <name>OrvoScanDentalModelReapairForm</name>
    <message>
        <source>Repair</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>三点</translation>
    </message>
    <message>
        <source>Horizontal Plane</source>
        <translation>水平面</translation>
    </message>
    <message>
        <source>Base-Height</source>
        <translation>底座高度</translation>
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
        <translation>正在保存</translation>
    </message>
    <message>
        <source>The archive cannot be created.</source>
        <translation>无法创建压缩文件。</translation>
    </message>
    <message>
        <source>The archive entry cannot be created.</source>
        <translation>无法创建压缩文件条目。</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>无法写入文件。</translation>
    </message>
</context>
<context>
    <name>OrvoSendLocalSlices</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Slice File: %1.is not exit.Please slice first.</source>
        <translation>切片文件 %1 不存在，请先切片。</translation>
    </message>
    <message>
        <source>Failed to connect the printer:%1.
Please check Network and try again.</source>
        <translation>连接打印机 %1 失败。
请检查网络后重试。</translation>
    </message>
    <message>
        <source>Failed to log in the printer:%1.
Please check Network and try again.</source>
        <translation>登录打印机 %1 失败。
请检查网络后重试。</translation>
    </message>
    <message>
        <source>Failed to get remote file list form selected printer.</source>
        <translation>无法从所选打印机获取文件列表。</translation>
    </message>
    <message>
        <source>Failed to delete slice file [ %1 ]</source>
        <translation>删除切片文件 [ %1 ] 失败</translation>
    </message>
    <message>
        <source>Failed to send slice to your printer:%1.
Please check network and try again.</source>
        <translation>发送切片到打印机 %1 失败。
请检查网络后重试。</translation>
    </message>
    <message>
        <source>Slice has been send to your printer:%1 successfully.</source>
        <translation>切片已成功发送到打印机 %1。</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled.</source>
        <translation>已取消发送切片到打印机 %1。</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled; the partial file could not be removed.</source>
        <translation>已取消发送切片到打印机 %1；未能删除不完整的文件。</translation>
    </message>
    <message>
        <source>The partial file %1 could not be removed from the printer.</source>
        <translation>无法从打印机删除不完整的文件 %1。</translation>
    </message>
    <message>
        <source>The printer answered: %1</source>
        <translation>打印机回复：%1</translation>
    </message>
    <message>
        <source>The printer took longer than %1 s for this step (slower than %2 KiB/s).</source>
        <translation>打印机完成此步骤用时超过 %1 秒（低于 %2 KiB/s）。</translation>
    </message>
</context>
<context>
    <name>OrvoSizeSetWin</name>
    <message>
        <source>Scale: </source>
        <translation>缩放：</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>单位：</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>重置缩放</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>等比缩放</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>in</source>
        <translation>英寸</translation>
    </message>
</context>
<context>
    <name>OrvoSlice2DView</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>OrvoSliceView</name>
    <message>
        <source>3D Viewer</source>
        <translation>3D 查看器</translation>
    </message>
    <message>
        <source>Loading Slice File</source>
        <translation>正在加载切片文件</translation>
    </message>
    <message>
        <source>Loading SLC File</source>
        <translation>正在加载 SLC 文件</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
Error:%1</source>
        <translation>读取切片文件时出错。
错误：%1</translation>
    </message>
    <message>
        <source>An error occurred while reading SLC file.</source>
        <translation>读取 SLC 文件时出错。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>This operation occupies too much resources and may cause the operation to freeze.</source>
        <translation>此操作占用资源过多，可能导致操作卡顿。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
The image of layer %1 is damaged and cannot be read.
Error:%2</source>
        <translation>读取切片文件时出错。
第 %1 层的图像已损坏，无法读取。
错误：%2</translation>
    </message>
</context>
<context>
    <name>OrvoSliceWoker</name>
    <message>
        <source>Preprocessing</source>
        <translation>预处理</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>正在切片</translation>
    </message>
</context>
<context>
    <name>OrvoSpliteView</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切割</translation>
    </message>
    <message>
        <source>Keep Lower</source>
        <translation>保留下部</translation>
    </message>
    <message>
        <source>Keep Upper</source>
        <translation>保留上部</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>三点</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>平面</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
</context>
<context>
    <name>OrvoSupportManager</name>
    <message>
        <source>Generate supports</source>
        <translation>生成支撑</translation>
    </message>
    <message>
        <source>Remove supports</source>
        <translation>移除支撑</translation>
    </message>
    <message>
        <source>Delete supports</source>
        <translation>删除支撑</translation>
    </message>
    <message>
        <source>Add support</source>
        <translation>添加支撑</translation>
    </message>
    <message>
        <source>Turn support heads</source>
        <translation>转动支撑头</translation>
    </message>
    <message>
        <source>Select support</source>
        <translation>选择支撑</translation>
    </message>
    <message>
        <source>Select supports</source>
        <translation>框选支撑</translation>
    </message>
</context>
<context>
    <name>OrvoSupportUIContainer</name>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>请参阅“编辑支撑”的帮助</translation>
    </message>
    <message>
        <source>Edit Supports</source>
        <translation>编辑支撑</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>树状</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单一</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>八边形</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
</context>
<context>
    <name>RepairModel</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Repair Model</source>
        <translation>修复模型</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Only small holes</source>
        <translation>仅修复小孔</translation>
    </message>
    <message>
        <source>Invert Model</source>
        <translation>反转模型</translation>
    </message>
</context>
<context>
    <name>RightTools</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The printer list could not be updated.</source>
        <translation>无法更新打印机列表。</translation>
    </message>
    <message>
        <source>Please select a profile first.</source>
        <translation>请先选择配置。</translation>
    </message>
    <message>
        <source>There is no slice at </source>
        <translation>此处没有切片：</translation>
    </message>
    <message>
        <source> and your print may fail.Please re-check your model,and try again.</source>
        <translation>，打印可能会失败。请重新检查模型后再试。</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>系统分区空间不足。</translation>
    </message>
    <message>
        <source>A support part could not be built, so the supports cannot be sliced. Generate the supports again.</source>
        <translation>有支撑部件无法生成，因此支撑无法切片。请重新生成支撑。</translation>
    </message>
    <message>
        <source>The layer thickness of the profile or the screen of the printer cannot be used for slicing. Please check the profile and the printer.</source>
        <translation>配置的层厚或打印机的屏幕无法用于切片，请检查配置和打印机。</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; cannot be sliced: its value %2 is %3. Please correct it in the profile editor.</source>
        <translation>配置“%1”无法切片：其值 %2 为 %3。请在配置编辑器中更正。</translation>
    </message>
    <message>
        <source>The SLC layer thicknes:%1 is inconsistent with the current profile.
Are you sure to continue saving slice?</source>
        <translation>SLC 层厚 %1 与当前配置不一致。
确定继续保存切片吗？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Slice not found or Printer not found, please slice a model first</source>
        <translation>未找到切片或打印机，请先对模型切片</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>无切片</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>保存切片</translation>
    </message>
    <message>
        <source>The printer has no pixel size, so the slice cannot be saved. Please choose another printer.</source>
        <translation>打印机没有像素尺寸，切片无法保存，请选择其他打印机。</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>请先选择打印机。</translation>
    </message>
    <message>
        <source>Slice file is empty.Please slice model first.</source>
        <translation>切片文件为空，请先对模型切片。</translation>
    </message>
    <message>
        <source>No printer connected. Please add a printer first.</source>
        <translation>未连接打印机，请先添加打印机。</translation>
    </message>
    <message>
        <source>Please slice first.</source>
        <translation>请先切片。</translation>
    </message>
    <message>
        <source>File is sending.Please try again later</source>
        <translation>文件正在发送，请稍后再试</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>正在上传</translation>
    </message>
    <message>
        <source>The printer %1 could not be added: the printer configuration %2 cannot be changed.</source>
        <translation>无法添加打印机 %1：打印机配置 %2 无法更改。</translation>
    </message>
    <message>
        <source>The printer %1 could not be removed: the printer configuration %2 cannot be changed.</source>
        <translation>无法删除打印机 %1：打印机配置 %2 无法更改。</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 镜像</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 镜像</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 镜像</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>落到平台</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>层厚：</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>层数：</translation>
    </message>
    <message>
        <source>Estimated Time:</source>
        <translation>预计时间：</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>体积：</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>初始层数：</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>过渡层数：</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>曝光时间：</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>冷却时间：</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>电机速度：</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>抬升高度：</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>内部收缩：</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>外部收缩：</translation>
    </message>
    <message>
        <source>Initial Exposure Time:</source>
        <translation>初始曝光时间：</translation>
    </message>
    <message>
        <source>Initial Cool Down Time:</source>
        <translation>初始冷却时间：</translation>
    </message>
    <message>
        <source>Initial Motor Speed:</source>
        <translation>初始电机速度：</translation>
    </message>
    <message>
        <source>Initial Rise Height:</source>
        <translation>初始抬升高度：</translation>
    </message>
    <message>
        <source>Initial Shrink Internal:</source>
        <translation>初始内部收缩：</translation>
    </message>
    <message>
        <source>Initial Shrink External:</source>
        <translation>初始外部收缩：</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>X 偏移：</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Y 偏移：</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Z 偏移：</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>抗锯齿：</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>图像模糊：</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED 功率：</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> 模型列表</translation>
    </message>
    <message>
        <source> Printers</source>
        <translation> 打印机</translation>
    </message>
    <message>
        <source> Profiles</source>
        <translation> 配置</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>制造商</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>切片</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>orvoHollow</name>
    <message>
        <source>Hollowing model</source>
        <translation>正在抽壳模型</translation>
    </message>
    <message>
        <source>Nothing hollowed: the model has no interior at a wall thickness of %1 mm.</source>
        <translation>未抽壳：壁厚为 %1 mm 时模型没有内部空间。</translation>
    </message>
    <message>
        <source>The model is too large to hollow at a wall thickness of %1 mm: it would need about %2 MB of memory, more than the %3 MB allowed.</source>
        <translation>模型过大，无法以 %1 mm 壁厚抽壳：约需 %2 MB 内存，超过允许的 %3 MB。</translation>
    </message>
</context>
</TS>
