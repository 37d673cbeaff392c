<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
<context>
    <name>CSaveImageInfoDlg</name>
    <message>
        <source>Saving Images</source>
        <translation>正在保存图片</translation>
    </message>
</context>
<context>
    <name>CameraSettings</name>
    <message>
        <source>Camera Settings</source>
        <translation>相机设置</translation>
    </message>
    <message>
        <source>Camera Info</source>
        <translation>相机信息</translation>
    </message>
    <message>
        <source>Check Time</source>
        <translation>校时</translation>
    </message>
    <message>
        <source>More Settings</source>
        <translation>更多设置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Camera Information</source>
        <translation>相机信息</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>User ID</source>
        <translation>用户ID</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>厂商</translation>
    </message>
    <message>
        <source>IP Type</source>
        <translation>IP类型</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Maximum number of characters: 15</source>
        <translation>最大字符数：15</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>静态IP</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>LLA</source>
        <translation>LLA</translation>
    </message>
    <message>
        <source>User ID should contain less than 15 characters.</source>
        <translation>用户ID应少于15个字符。</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>User ID renamed.</source>
        <translation>用户ID已修改。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Renaming user ID failed.</source>
        <translation>修改用户ID失败。</translation>
    </message>
    <message>
        <source>Time Correction</source>
        <translation>时间校正</translation>
    </message>
    <message>
        <source>Correction Mode</source>
        <translation>校时方式</translation>
    </message>
    <message>
        <source>Manually Correct</source>
        <translation>手动校时</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Device Time</source>
        <translation>设备时间</translation>
    </message>
    <message>
        <source>Corrected Time</source>
        <translation>校正时间</translation>
    </message>
    <message>
        <source>Synchronize with PC</source>
        <translation>与电脑同步</translation>
    </message>
    <message>
        <source>Service Address</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>NTP Port</source>
        <translation>NTP端口</translation>
    </message>
    <message>
        <source>Correcting Interval(H)</source>
        <translation>校时间隔(时)</translation>
    </message>
    <message>
        <source>Min:%1; Max:%2; Step Value:%3</source>
        <translation>最小值:%1; 最大值:%2; 步长:%3</translation>
    </message>
    <message>
        <source>Setting time failed.</source>
        <translation>设置时间失败。</translation>
    </message>
    <message>
        <source>Setting the camera's time...</source>
        <translation>正在设置相机时间...</translation>
    </message>
    <message>
        <source>The camera's time is set.</source>
        <translation>相机时间已设置。</translation>
    </message>
    <message>
        <source>Reading the camera's settings...</source>
        <translation>正在读取相机设置...</translation>
    </message>
    <message>
        <source>Renaming the user ID...</source>
        <translation>正在修改用户ID...</translation>
    </message>
    <message>
        <source>Rebooting the camera...</source>
        <translation>正在重启相机...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Quick Settings</source>
        <translation>快捷设置</translation>
    </message>
    <message>
        <source>Include IO Settings, Communication Settings, Check Time Settings</source>
        <translation>包括IO设置、通信设置、校时设置</translation>
    </message>
    <message>
        <source>Export Settings</source>
        <translation>导出设置</translation>
    </message>
    <message>
        <source>Import Settings</source>
        <translation>导入设置</translation>
    </message>
    <message>
        <source>Other Settings</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Password Settings</source>
        <translation>密码设置</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Select Setting File</source>
        <translation>选择设置文件</translation>
    </message>
    <message>
        <source>Setting File</source>
        <translation>设置文件</translation>
    </message>
    <message>
        <source>Export Setting</source>
        <translation>导出设置</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Importing setting file failed.</source>
        <translation>导入设置文件失败。</translation>
    </message>
    <message>
        <source>Importing setting file Successed.</source>
        <translation>导入设置文件成功。</translation>
    </message>
    <message>
        <source>Setting file exported.</source>
        <translation>设置文件已导出。</translation>
    </message>
    <message>
        <source>Exporting failed.</source>
        <translation>导出失败。</translation>
    </message>
    <message>
        <source>Be sure to reboot?</source>
        <translation>确定重启？</translation>
    </message>
    <message>
        <source>Reboot failed!</source>
        <translation>重启失败！</translation>
    </message>
    <message>
        <source>the camera&apos;s information</source>
        <translation>相机信息</translation>
    </message>
    <message>
        <source>the time settings</source>
        <translation>校时设置</translation>
    </message>
    <message>
        <source>The camera did not answer the renaming of its user ID: whether it was renamed is not known.</source>
        <translation>相机未响应用户ID的重命名：无法确定是否已重命名。</translation>
    </message>
    <message>
        <source>The page shows what the camera holds now.</source>
        <translation>页面现在显示相机当前的设置。</translation>
    </message>
    <message>
        <source>The camera did not answer while its time was set: whether it was set is not known.</source>
        <translation>设置时间时相机未响应：无法确定时间是否已设置。</translation>
    </message>
    <message>
        <source>The camera did not answer the reboot: it may be restarting. Log in again once it is back.</source>
        <translation>相机未响应重启请求：它可能正在重启。请在相机恢复后重新登录。</translation>
    </message>
</context>
<context>
    <name>ClientDataLock</name>
    <message>
        <source>another QX-Kavrin window is using it</source>
        <translation>另一个 QX-Kavrin 窗口正在使用它</translation>
    </message>
</context>
<context>
    <name>CommunicationSettingDlg</name>
    <message>
        <source>Communication</source>
        <translation>通信</translation>
    </message>
    <message>
        <source>Communication Mode</source>
        <translation>通信方式</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>FTP Service</source>
        <translation>FTP服务</translation>
    </message>
    <message>
        <source>Content is null</source>
        <translation>内容为空</translation>
    </message>
    <message>
        <source>Change communication state failed!</source>
        <translation>修改通信状态失败！</translation>
    </message>
    <message>
        <source>the state of %1</source>
        <translation>%1的启用状态</translation>
    </message>
</context>
<context>
    <name>IOSettings</name>
    <message>
        <source>IO Settings</source>
        <translation>IO设置</translation>
    </message>
    <message>
        <source>Loading IO settings...</source>
        <translation>正在加载IO设置...</translation>
    </message>
    <message>
        <source>Project Switch</source>
        <translation>方案切换</translation>
    </message>
    <message>
        <source>Project Output</source>
        <translation>方案输出</translation>
    </message>
    <message>
        <source>IO Allocation</source>
        <translation>IO分配</translation>
    </message>
    <message>
        <source>IO Sync Time (%1s)</source>
        <translation>IO同步时间(%1s)</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Min:%1; Max:%2; Step Value:%3</source>
        <translation>最小值:%1; 最大值:%2; 步长:%3</translation>
    </message>
    <message>
        <source>Set IO sync time failed!</source>
        <translation>设置IO同步时间失败！</translation>
    </message>
    <message>
        <source>Setting IO sync time...</source>
        <translation>正在设置同步时间...</translation>
    </message>
    <message>
        <source>Set project switch failed!</source>
        <translation>设置方案切换失败！</translation>
    </message>
    <message>
        <source>Enable project switch failed!</source>
        <translation>启用方案切换失败！</translation>
    </message>
    <message>
        <source>Enable settings...</source>
        <translation>正在启用设置...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Project switch settings are in effect.</source>
        <translation>方案切换设置已生效。</translation>
    </message>
    <message>
        <source>Kept, but not in effect while a line of the pattern is not an input: %1</source>
        <translation>已保留，但其组合中有线路不是输入时不生效：%1</translation>
    </message>
    <message>
        <source>the project switch table</source>
        <translation>方案切换表</translation>
    </message>
    <message>
        <source>the IO sync time</source>
        <translation>IO同步时间</translation>
    </message>
</context>
<context>
    <name>ModifyPassword</name>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Password Settings</source>
        <translation>密码设置</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>旧密码</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Please enter old password</source>
        <translation>请输入旧密码</translation>
    </message>
    <message>
        <source>Please enter new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Confirm new password.</source>
        <translation>确认新密码。</translation>
    </message>
    <message>
        <source>6-15 characters
Choose 2 out of 4 for upper and lower case letters, numbers and special characters
(Special characters include @$!%*#_~?&amp;)</source>
        <translation>6-15个字符
大写字母、小写字母、数字和特殊字符四选二
（特殊字符包括@$!%*#_~?&amp;）</translation>
    </message>
    <message>
        <source>Password should be constituted by 6-15 letters, numbers and special characters</source>
        <translation>密码应由6-15位字母、数字和特殊字符组成</translation>
    </message>
    <message>
        <source>Please choose 2 out of 4 for upper and lower case letters, numbers and special characters</source>
        <translation>请从大写字母、小写字母、数字和特殊字符中选择两种</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Incorrect old password.</source>
        <translation>旧密码错误。</translation>
    </message>
    <message>
        <source>Confirm password is not the same as the new password.</source>
        <translation>确认密码与新密码不一致。</translation>
    </message>
    <message>
        <source>Resetting password failed.</source>
        <translation>修改密码失败。</translation>
    </message>
    <message>
        <source>Change password success! Please login again</source>
        <translation>修改密码成功！请重新登录</translation>
    </message>
    <message>
        <source>Changing the password...</source>
        <translation>正在修改密码...</translation>
    </message>
    <message>
        <source>The old password could not be checked, and nothing was changed.</source>
        <translation>无法校验旧密码，未做任何修改。</translation>
    </message>
    <message>
        <source>The camera did not change the password.</source>
        <translation>相机未修改密码。</translation>
    </message>
    <message>
        <source>The camera did not answer the change: whether the password was changed is not known. Please login again with the new password, or with the old one if the camera refuses it.</source>
        <translation>相机未响应密码修改：无法确定密码是否已修改。请使用新密码重新登录，若相机拒绝，请使用旧密码。</translation>
    </message>
</context>
<context>
    <name>QAboutDlg</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Copyright reserved. Use of this software is subject to its license.</source>
        <translation>版权所有。本软件的使用受其许可协议约束。</translation>
    </message>
</context>
<context>
    <name>RoleManageDlg</name>
    <message>
        <source>Camera Settings</source>
        <translation>相机设置</translation>
    </message>
    <message>
        <source>Communication Settings</source>
        <translation>通信设置</translation>
    </message>
    <message>
        <source>Create Project</source>
        <translation>新建方案</translation>
    </message>
    <message>
        <source>IO Settings</source>
        <translation>IO设置</translation>
    </message>
    <message>
        <source>Camera Parameters</source>
        <translation>相机参数</translation>
    </message>
    <message>
        <source>Base Image</source>
        <translation>基准图</translation>
    </message>
    <message>
        <source>Tools Application</source>
        <translation>工具应用</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>输出设置</translation>
    </message>
    <message>
        <source>Role Management</source>
        <translation>角色管理</translation>
    </message>
    <message>
        <source>Technician role</source>
        <translation>技术员角色</translation>
    </message>
    <message>
        <source>Technician Password</source>
        <translation>技术员密码</translation>
    </message>
    <message>
        <source>Technician Permissions</source>
        <translation>技术员权限</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Permission for Editing Project</source>
        <translation>方案编辑权限</translation>
    </message>
    <message>
        <source>Permission for Global Settings</source>
        <translation>全局设置权限</translation>
    </message>
    <message>
        <source>Maintainer role</source>
        <translation>维护员角色</translation>
    </message>
    <message>
        <source>Maintainer Password</source>
        <translation>维护员密码</translation>
    </message>
    <message>
        <source>Operator role</source>
        <translation>操作员角色</translation>
    </message>
    <message>
        <source>Operator Password</source>
        <translation>操作员密码</translation>
    </message>
    <message>
        <source>Enter a password containing 6 to 15 characters</source>
        <translation>请输入6至15位字符的密码</translation>
    </message>
    <message>
        <source>Setting role authority failed.</source>
        <translation>设置角色权限失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The technician password is illegal.</source>
        <translation>技术员密码不合法。</translation>
    </message>
    <message>
        <source>The maintenance password is illegal.</source>
        <translation>维护员密码不合法。</translation>
    </message>
    <message>
        <source>The operator password is illegal.</source>
        <translation>操作员密码不合法。</translation>
    </message>
    <message>
        <source>6-15 characters
Choose 2 out of 4 for upper and lower case letters, numbers and special characters
(Special characters include @$!%*#_~?&amp;)</source>
        <translation>6-15位字符
大写字母、小写字母、数字和特殊字符四选二
(特殊字符包括 @$!%*#_~?&amp;)</translation>
    </message>
    <message>
        <source>the Technician role</source>
        <translation>技术员角色</translation>
    </message>
    <message>
        <source>the Maintainer role</source>
        <translation>维护员角色</translation>
    </message>
    <message>
        <source>the Operator role</source>
        <translation>操作员角色</translation>
    </message>
    <message>
        <source>the command that applies the roles</source>
        <translation>应用角色设置的命令</translation>
    </message>
    <message>
        <source>The camera applies the roles only with that command: they stay as they were.</source>
        <translation>相机仅在执行该命令时应用角色设置：各角色保持原样。</translation>
    </message>
</context>
<context>
    <name>SchemeCopyWidget</name>
    <message>
        <source>Copy Project</source>
        <translation>复制方案</translation>
    </message>
    <message>
        <source>Project name can not be empty.</source>
        <translation>方案名称不能为空。</translation>
    </message>
    <message>
        <source>Project name exceeded %1 characters.</source>
        <translation>方案名称超过%1个字符。</translation>
    </message>
    <message>
        <source>Project name can't be named as Untitled</source>
        <translation>方案名称不能为“未命名”（Untitled）</translation>
    </message>
    <message>
        <source>Project name already exist.</source>
        <translation>方案名称已存在。</translation>
    </message>
</context>
<context>
    <name>SchemeExhibitWidget</name>
    <message>
        <source>I/O Trigger: %1</source>
        <translation>I/O触发：%1</translation>
    </message>
    <message>
        <source>Communication Trigger: %1</source>
        <translation>通信触发：%1</translation>
    </message>
    <message>
        <source>Auto-Switch: Off</source>
        <translation>自动切换：关闭</translation>
    </message>
    <message>
        <source>I/O: %1</source>
        <translation>I/O：%1</translation>
    </message>
    <message>
        <source>Comm.: %1</source>
        <translation>通信：%1</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Project Auto-Switch Settings</source>
        <translation>方案自动切换设置</translation>
    </message>
    <message>
        <source>Current Project</source>
        <translation>当前方案</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>切换</translation>
    </message>
    <message>
        <source>Delete the project?</source>
        <translation>确定删除该方案？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Deleting project failed.</source>
        <translation>删除方案失败。</translation>
    </message>
    <message>
        <source>Deleting project %1...</source>
        <translation>正在删除方案 %1...</translation>
    </message>
</context>
<context>
    <name>SchemeListRefreshThread</name>
    <message>
        <source>Refreshing project list...</source>
        <translation>正在刷新方案列表...</translation>
    </message>
</context>
<context>
    <name>SchemeManagerWidget</name>
    <message>
        <source>Project</source>
        <translation>方案</translation>
    </message>
    <message>
        <source>Project Management</source>
        <translation>方案管理</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Creating project failed.</source>
        <translation>新建方案失败。</translation>
    </message>
    <message>
        <source>Select Project File</source>
        <translation>选择方案文件</translation>
    </message>
    <message>
        <source>Project File</source>
        <translation>方案文件</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Importing project file failed.</source>
        <translation>导入方案文件失败。</translation>
    </message>
    <message>
        <source>Project exported.</source>
        <translation>方案已导出。</translation>
    </message>
    <message>
        <source>Exporting failed.</source>
        <translation>导出失败。</translation>
    </message>
    <message>
        <source>Copying project failed.</source>
        <translation>复制方案失败。</translation>
    </message>
    <message>
        <source>Switch to the project and edit it?</source>
        <translation>切换到该方案并编辑？</translation>
    </message>
    <message>
        <source>Switching project failed.</source>
        <translation>切换方案失败。</translation>
    </message>
</context>
<context>
    <name>SchemeNameDialog</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>方案名称</translation>
    </message>
</context>
<context>
    <name>SchemeNamingWidget</name>
    <message>
        <source>Saving Project</source>
        <translation>保存方案</translation>
    </message>
    <message>
        <source>Project name can't be empty</source>
        <translation>方案名称不能为空</translation>
    </message>
    <message>
        <source>Project name size is larger than %1</source>
        <translation>方案名称长度超过%1</translation>
    </message>
    <message>
        <source>Project name can't be named as Untitled</source>
        <translation>方案名称不能为“未命名”（Untitled）</translation>
    </message>
    <message>
        <source>Project name conflicted.</source>
        <translation>方案名称冲突。</translation>
    </message>
</context>
<context>
    <name>SchemeSaveAsWidget</name>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Project name is required.</source>
        <translation>请输入方案名称。</translation>
    </message>
    <message>
        <source>Project name exceeded %1 characters.</source>
        <translation>方案名称超过%1个字符。</translation>
    </message>
    <message>
        <source>Project name can't be named as Untitled</source>
        <translation>方案名称不能为“未命名”（Untitled）</translation>
    </message>
    <message>
        <source>Project name already exists.</source>
        <translation>方案名称已存在。</translation>
    </message>
</context>
<context>
    <name>SwitchUserRoleDlg</name>
    <message>
        <source>Switch Role</source>
        <translation>切换角色</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The password is illegal.</source>
        <translation>密码不合法。</translation>
    </message>
    <message>
        <source>No other role of this camera can be chosen.</source>
        <translation>该相机没有可切换的其他角色。</translation>
    </message>
</context>
<context>
    <name>SystemSettingDlg</name>
    <message>
        <source>The autostart entry %1 was not written by QX-Kavrin: it may start another program or hold settings of your own.
Replace it with QX-Kavrin's entry?</source>
        <translation>启动项 %1 并非由 QX-Kavrin 写入：它可能启动其他程序，或包含您自己的设置。
是否用 QX-Kavrin 的启动项替换它？</translation>
    </message>
    <message>
        <source>The autostart entry %1 was not written by QX-Kavrin: it may hold settings of your own.
Remove it?</source>
        <translation>启动项 %1 并非由 QX-Kavrin 写入：它可能包含您自己的设置。
是否删除它？</translation>
    </message>
    <message>
        <source>Auto Launch could not be switched on: the entry %1 could not be written: %2.
The client will not start with the session.</source>
        <translation>无法开启开机自启动：无法写入启动项 %1：%2。
客户端不会随会话启动。</translation>
    </message>
    <message>
        <source>Auto Launch could not be switched off: the entry %1 could not be removed: %2.
The client will still start with the session.</source>
        <translation>无法关闭开机自启动：无法删除启动项 %1：%2。
客户端仍会随会话启动。</translation>
    </message>
    <message>
        <source>The settings could not be saved: the settings file %1 is read-only, and was read at start but not written.</source>
        <translation>设置无法保存：设置文件 %1 为只读，启动时已读取，但未写入。</translation>
    </message>
    <message>
        <source>The settings are not saved: another QX-Kavrin window is using the settings file %1.</source>
        <translation>设置未保存：另一个 QX-Kavrin 窗口正在使用设置文件 %1。</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>设置无法保存到 %1。</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2.</source>
        <translation>设置无法保存到 %1：%2。</translation>
    </message>
    <message>
        <source>The settings could not be saved: the settings file %1 could not be read at start (%2) and is left as it is.</source>
        <translation>设置无法保存：启动时无法读取设置文件 %1（%2），该文件保持原样。</translation>
    </message>
    <message>
        <source>The settings could not be saved: the settings file %1 is damaged, no copy of it could be kept, and it is left as it is.</source>
        <translation>设置无法保存：设置文件 %1 已损坏且无法保留其副本，该文件保持原样。</translation>
    </message>
    <message>
        <source>They apply until the client is closed.</source>
        <translation>这些设置在客户端关闭前有效。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Auto Launch</source>
        <translation>开机自启动</translation>
    </message>
    <message>
        <source>Camera Start Mode</source>
        <translation>相机启动模式</translation>
    </message>
    <message>
        <source>Stop Runing</source>
        <translation>停止运行</translation>
    </message>
    <message>
        <source>Run Continuously</source>
        <translation>连续运行</translation>
    </message>
    <message>
        <source>Run Once</source>
        <translation>单次运行</translation>
    </message>
    <message>
        <source>Tool Result Display</source>
        <translation>工具结果显示</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Color of OK</source>
        <translation>OK颜色</translation>
    </message>
    <message>
        <source>Color of NG</source>
        <translation>NG颜色</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Transparency(%)</source>
        <translation>透明度(%)</translation>
    </message>
    <message>
        <source>System Settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Color Settings</source>
        <translation>颜色设置</translation>
    </message>
    <message>
        <source>The color of OK is the same as the color of NG.</source>
        <translation>OK颜色与NG颜色相同。</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>告警</translation>
    </message>
</context>
<context>
    <name>TVNCustomLoginButton</name>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>登出</translation>
    </message>
</context>
<context>
    <name>TVNCustomSelectButton</name>
    <message>
        <source>Camera Mode</source>
        <translation>相机模式</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>图片模式</translation>
    </message>
</context>
<context>
    <name>TVNCustomTrapezoidLabel</name>
    <message>
        <source>OK Num</source>
        <translation>OK数</translation>
    </message>
    <message>
        <source>NG Num</source>
        <translation>NG数</translation>
    </message>
</context>
<context>
    <name>UntitledScheme</name>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
</context>
<context>
    <name>VextraClient</name>
    <message>
        <source>Crash reports cannot be written to %1: %2.
Should the client crash, its report goes to the terminal (standard error) instead.</source>
        <translation>无法将崩溃报告写入 %1：%2。
如果客户端崩溃，其报告将改为输出到终端（标准错误）。</translation>
    </message>
    <message>
        <source>Pictures could not be saved in %1: %2.
Saving Status counts the pictures not saved; more that fail for the same reason are not said again.</source>
        <translation>图片无法保存到 %1：%2。
保存状态中会统计未保存的图片；因同一原因失败的其他图片不再提示。</translation>
    </message>
    <message>
        <source>%1 is damaged, and it could not be kept aside: %2.
What could be read from it is used; the file is left as it is and is not replaced.</source>
        <translation>%1 已损坏，且无法另存副本：%2。
将使用其中可读取的内容；该文件保持原样，不会被替换。</translation>
    </message>
    <message>
        <source>%1 is damaged, and it could not be kept aside: %2.
What it held is lost: the file is replaced the next time the client saves it.</source>
        <translation>%1 已损坏，且无法另存副本：%2。
其中的内容已丢失：客户端下次保存时将替换该文件。</translation>
    </message>
    <message>
        <source>Pictures are saved in %1, which is not yours alone: %2.
Another user can move or replace the pictures saved there; choose a folder of your own in Path Setting to keep them from others.</source>
        <translation>图片保存在 %1，该文件夹不只属于您：%2。
其他用户可以移走或替换保存在那里的图片；请在路径设置中选择您自己的文件夹，以免他人改动。</translation>
    </message>
    <message>
        <source>%1 was damaged: it is kept as %2, and what could be read from it is used.</source>
        <translation>%1 已损坏：已另存为 %2，其中可读取的内容继续使用。</translation>
    </message>
    <message>
        <source>%1 could not be written: %2.
What was changed there counts only until the client is closed.</source>
        <translation>%1 无法写入：%2。
在此所做的更改仅在客户端关闭前有效。</translation>
    </message>
    <message>
        <source>%1 was not read: %2.
The client goes on without what it holds, and leaves it as it is.</source>
        <translation>%1 未被读取：%2。
客户端不使用其中的内容继续运行，并保持该文件原样。</translation>
    </message>
    <message>
        <source>The saved project could not be loaded again: the edits are still on the camera.</source>
        <translation>无法重新加载已保存的方案：修改仍保留在相机上。</translation>
    </message>
    <message>
        <source>Another QX-Kavrin window is using this user&apos;s settings and data (%1, %2).
This window writes none of them, so as not to undo that window&apos;s changes: settings and remembered logins changed here count only until it is closed.</source>
        <translation>另一个 QX-Kavrin 窗口正在使用此用户的设置和数据（%1，%2）。
为免撤销该窗口所做的更改，本窗口不写入其中任何内容：在此更改的设置和记住的登录仅在本窗口关闭前有效。</translation>
    </message>
    <message>
        <source>The simulated cameras&apos; data in %1 is in use by another client.
Changes made to them in this window (projects, passwords, camera settings) count only until it is closed; the folder keeps what the other client writes.</source>
        <translation>模拟相机的数据 %1 正被另一个客户端使用。
在本窗口中对其所做的更改（方案、密码、相机设置）仅在本窗口关闭前有效；该文件夹保留另一个客户端写入的内容。</translation>
    </message>
    <message>
        <source>No camera is selected.</source>
        <translation>未选择相机。</translation>
    </message>
    <message>
        <source>Choose a logged-in camera in the camera list at the top.</source>
        <translation>请在顶部的相机列表中选择一台已登录的相机。</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Switch Role</source>
        <translation>切换角色</translation>
    </message>
    <message>
        <source>Role Management</source>
        <translation>角色管理</translation>
    </message>
    <message>
        <source>Memory Usage: %1</source>
        <translation>内存占用：%1</translation>
    </message>
    <message>
        <source>Smart Memory Usage: %1</source>
        <translation>智能内存占用：%1</translation>
    </message>
    <message>
        <source>CPU Usage: %1</source>
        <translation>CPU占用：%1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <source>System Settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>技术员</translation>
    </message>
    <message>
        <source>Maintainer</source>
        <translation>维护员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>The Virtual Camera does not support this function.</source>
        <translation>虚拟相机不支持此功能。</translation>
    </message>
    <message>
        <source>Switching Role...</source>
        <translation>正在切换角色...</translation>
    </message>
    <message>
        <source>Camera Management</source>
        <translation>相机管理</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>方案</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>通信</translation>
    </message>
    <message>
        <source>Camera Settings</source>
        <translation>相机设置</translation>
    </message>
    <message>
        <source>IO Settings</source>
        <translation>IO设置</translation>
    </message>
    <message>
        <source>Operation Management</source>
        <translation>运维管理</translation>
    </message>
    <message>
        <source>Camera Monitoring</source>
        <translation>相机监控</translation>
    </message>
    <message>
        <source>Exit Edit</source>
        <translation>退出编辑</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Exit now?</source>
        <translation>确定退出吗？</translation>
    </message>
    <message>
        <source>Logging out all cameras...</source>
        <translation>正在登出所有相机...</translation>
    </message>
    <message>
        <source>Logging out...</source>
        <translation>正在登出...</translation>
    </message>
    <message>
        <source>Not Connect Camera</source>
        <translation>未连接相机</translation>
    </message>
    <message>
        <source>Please Select</source>
        <translation>请选择</translation>
    </message>
    <message>
        <source>Switching camera...</source>
        <translation>正在切换相机...</translation>
    </message>
    <message>
        <source>%1 : the camera is offline.</source>
        <translation>%1：相机已离线。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>No camera is connected.</source>
        <translation>未连接相机。</translation>
    </message>
    <message>
        <source>Use Camera Management to log in to a camera.</source>
        <translation>请通过相机管理登录相机。</translation>
    </message>
    <message>
        <source>Scheme switching...</source>
        <translation>方案切换中...</translation>
    </message>
    <message>
        <source>Scheme Switch Success.</source>
        <translation>方案切换成功。</translation>
    </message>
    <message>
        <source>Scheme Switch failed.</source>
        <translation>方案切换失败。</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Before editing the project or the tools, the running of the project will stop. Continue?</source>
        <translation>编辑方案或工具前将停止方案运行，是否继续？</translation>
    </message>
    <message>
        <source>The project has been modified. Save it?</source>
        <translation>方案已修改，是否保存？</translation>
    </message>
    <message>
        <source>Saving project failed.</source>
        <translation>保存方案失败。</translation>
    </message>
    <message>
        <source>Saving as failed.</source>
        <translation>另存为失败。</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>已保存。</translation>
    </message>
    <message>
        <source>Project name can't be empty</source>
        <translation>方案名称不能为空</translation>
    </message>
    <message>
        <source>Project name size is larger than %1</source>
        <translation>方案名称长度超过 %1</translation>
    </message>
    <message>
        <source>Project name is not supported by camera.</source>
        <translation>相机不支持该方案名称。</translation>
    </message>
    <message>
        <source>Project name can't be named as Untitled</source>
        <translation>方案名称不能为“未命名”（Untitled）</translation>
    </message>
    <message>
        <source>Renaming project failed.</source>
        <translation>方案重命名失败。</translation>
    </message>
    <message>
        <source>The project name is unchanged.</source>
        <translation>方案名称未更改。</translation>
    </message>
    <message>
        <source>Getting I/O polarity failed.</source>
        <translation>获取 I/O 极性失败。</translation>
    </message>
    <message>
        <source>Get IO SyncTime failed</source>
        <translation>获取 IO 同步时间失败</translation>
    </message>
    <message>
        <source>Get LineTotalNum failed</source>
        <translation>获取 IO 线数量失败</translation>
    </message>
    <message>
        <source>Getting LINE%1 mode failed.</source>
        <translation>获取 LINE%1 模式失败。</translation>
    </message>
    <message>
        <source>Getting triggering event of LINE%1 failed.</source>
        <translation>获取 LINE%1 触发事件失败。</translation>
    </message>
    <message>
        <source>Getting LINE%1 debounce time failed.</source>
        <translation>获取 LINE%1 防抖时间失败。</translation>
    </message>
    <message>
        <source>The current role cannot enter the camera setting page.</source>
        <translation>当前角色无法进入相机设置页面。</translation>
    </message>
    <message>
        <source>Writing the run data of %1 into %2 failed: %3.</source>
        <translation>将 %1 的运行数据写入 %2 失败：%3。</translation>
    </message>
    <message>
        <source>Results are missing from the file until writing works again; the Data Export page counts them.</source>
        <translation>在恢复写入之前，结果不会写入文件；数据导出页会统计缺失的结果数。</translation>
    </message>
    <message>
        <source>The FTP service stays switched on and is started again at the next login.</source>
        <translation>FTP服务保持开启，下次登录时将再次启动。</translation>
    </message>
    <message>
        <source>Added cameras</source>
        <translation>已添加的相机</translation>
    </message>
    <message>
        <source>Cameras kept on top</source>
        <translation>置顶的相机</translation>
    </message>
    <message>
        <source>Image saving folder</source>
        <translation>图片保存路径</translation>
    </message>
    <message>
        <source>Multi-camera monitor</source>
        <translation>多相机监控</translation>
    </message>
    <message>
        <source>System settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Run-data export</source>
        <translation>运行数据导出</translation>
    </message>
    <message>
        <source>FTP service</source>
        <translation>FTP服务</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged and read-only: it is left as it is, and changed settings are not saved.</source>
        <translation>设置文件 %1 已损坏且为只读：该文件保持原样，更改的设置不会被保存。</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged and no copy of it could be kept: it is left as it is, and changed settings are not saved.</source>
        <translation>设置文件 %1 已损坏，且无法保留其副本：该文件保持原样，更改的设置不会被保存。</translation>
    </message>
    <message>
        <source>The settings file %1 was damaged; it was kept as %2.</source>
        <translation>设置文件 %1 已损坏；原文件已保留为 %2。</translation>
    </message>
    <message>
        <source>Every setting could still be read.</source>
        <translation>所有设置仍可读取。</translation>
    </message>
    <message>
        <source>Reset to their defaults, as they could not be read: %1.</source>
        <translation>以下设置无法读取，已恢复为默认值：%1。</translation>
    </message>
    <message>
        <source>No setting could be read: every setting is back to its default.</source>
        <translation>所有设置都无法读取，已全部恢复为默认值。</translation>
    </message>
    <message>
        <source>The FTP service password could not be read: the service stays off until you enter a new password under Communication &gt; FTP Service.</source>
        <translation>FTP服务的密码无法读取：在“通信 &gt; FTP服务”中输入新密码之前，该服务保持关闭。</translation>
    </message>
    <message>
        <source>The changed setting could not be saved to %1.</source>
        <translation>更改的设置无法保存到 %1。</translation>
    </message>
    <message>
        <source>The changed setting could not be saved to %1: %2.</source>
        <translation>更改的设置无法保存到 %1：%2。</translation>
    </message>
    <message>
        <source>It applies until the client is closed.</source>
        <translation>该设置在客户端关闭前有效。</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read: %2.
Every setting is at its default, and changed settings are not kept: the file is left as it is.</source>
        <translation>无法读取设置文件 %1：%2。
所有设置均为默认值，更改的设置不会被保存：该文件保持原样。</translation>
    </message>
    <message>
        <source>Missing from the file and reset to their defaults: %1.</source>
        <translation>以下设置在文件中缺失，已恢复为默认值：%1。</translation>
    </message>
    <message>
        <source>Reset to their defaults, as their values were not valid: %1.</source>
        <translation>以下设置的值无效，已恢复为默认值：%1。</translation>
    </message>
    <message>
        <source>Left out of their lists, as they could not be read: %1.</source>
        <translation>以下列表项无法读取，已从列表中略去：%1。</translation>
    </message>
    <message>
        <source>Run-data export off, as its state could not be read; the folder is kept: %1.</source>
        <translation>以下运行数据导出的状态无法读取，已关闭导出，文件夹保留：%1。</translation>
    </message>
    <message>
        <source>Run-data export off, as its state is none the page offers (on or off); the folder is kept: %1.</source>
        <translation>以下运行数据导出的状态不是页面提供的值（开或关），已关闭导出，文件夹保留：%1。</translation>
    </message>
    <message>
        <source>Written more than once in the file; the last value is used: %1.</source>
        <translation>以下设置在文件中出现了不止一次，采用最后一个值：%1。</translation>
    </message>
    <message>
        <source>Not settings of this client (a group header may be lost), left out of the file: %1.</source>
        <translation>以下内容不是本客户端的设置（可能丢失了分组标题），已从文件中略去：%1。</translation>
    </message>
    <message>
        <source>The FTP service password stands twice in the file with different values: the service stays off until you enter a new password under Communication &gt; FTP Service.</source>
        <translation>FTP服务的密码在文件中出现了两次且值不同：在“通信 &gt; FTP服务”中输入新密码之前，该服务保持关闭。</translation>
    </message>
    <message>
        <source>The FTP service stays off until you check its settings and switch it on again under Communication &gt; FTP Service.</source>
        <translation>在“通信 &gt; FTP服务”中检查其设置并重新开启之前，FTP服务保持关闭。</translation>
    </message>
    <message>
        <source>The remembered logins could not be saved to %1: %2.
A password remembered or forgotten now counts only until the client is closed.</source>
        <translation>记住的登录信息无法保存到 %1：%2。
现在记住或忘记的密码仅在客户端关闭前有效。</translation>
    </message>
    <message>
        <source>The software log store was damaged. It was kept as %1 and a new store was started; the logs written before are in the kept file.</source>
        <translation>软件日志库已损坏。原文件已保留为 %1，并已新建日志库；之前的日志在保留的文件中。</translation>
    </message>
</context>
<context>
    <name>YdWindowTickets</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YdCameraWaitWindow</name>
    <message>
        <source>Waiting for the camera %1...</source>
        <translation>正在等待相机 %1...</translation>
    </message>
    <message>
        <source>Not written: the camera %1 has not answered its earlier calls yet, so %2 was not made. Try it again once the camera answers.</source>
        <translation>未写入：相机 %1 尚未应答之前的调用，因此 %2 未执行。请在相机应答后重试。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YdGatedDeviceControl</name>
    <message>
        <source>The camera does not answer.</source>
        <translation>相机没有应答。</translation>
    </message>
</context>
<context>
    <name>YdWriteTicket</name>
    <message>
        <source>Nothing was written to the camera: this window was opened for another camera.</source>
        <translation>未向相机写入任何内容：此窗口是为另一台相机打开的。</translation>
    </message>
    <message>
        <source>Only part of this change was written to the camera; the rest was not: this window was opened for another camera.</source>
        <translation>此更改只有一部分已写入相机，其余部分未写入：此窗口是为另一台相机打开的。</translation>
    </message>
    <message>
        <source>Nothing was written to the camera: its login changed while this window was open.</source>
        <translation>未向相机写入任何内容：此窗口打开期间相机的登录已改变。</translation>
    </message>
    <message>
        <source>Nothing was written to the camera: it loaded another project (or the same one again) while this window was open.</source>
        <translation>未向相机写入任何内容：此窗口打开期间相机已加载另一个方案（或重新加载了同一方案）。</translation>
    </message>
    <message>
        <source>Only part of this change was written to the camera; the rest was not: its login changed while this window was open.</source>
        <translation>此更改只有一部分已写入相机，其余部分未写入：此窗口打开期间相机的登录已改变。</translation>
    </message>
    <message>
        <source>Only part of this change was written to the camera; the rest was not: it loaded another project (or the same one again) while this window was open.</source>
        <translation>此更改只有一部分已写入相机，其余部分未写入：此窗口打开期间相机已加载另一个方案（或重新加载了同一方案）。</translation>
    </message>
    <message>
        <source>Nothing was written to the camera: the client could not tell which window or action this change belongs to. This is a fault of the client; please report it.</source>
        <translation>未向相机写入任何内容：客户端无法判断此更改属于哪个窗口或操作。这是客户端的故障，请报告此问题。</translation>
    </message>
</context>
<context>
    <name>YdAnswerGuard</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YdAnswerTarget</name>
    <message>
        <source>Nothing was done: the camera was disconnected or logged out while the window was open.</source>
        <translation>未执行任何操作：窗口打开期间相机已断开或已登出。</translation>
    </message>
    <message>
        <source>Nothing was done: another camera was chosen while the window was open.</source>
        <translation>未执行任何操作：窗口打开期间已选择了另一台相机。</translation>
    </message>
    <message>
        <source>Nothing was done: the login to the camera changed while the window was open.</source>
        <translation>未执行任何操作：窗口打开期间相机的登录已改变。</translation>
    </message>
    <message>
        <source>Nothing was done: the camera loaded the project %1 again while the window was open.</source>
        <translation>未执行任何操作：窗口打开期间相机重新加载了方案 %1。</translation>
    </message>
    <message>
        <source>Nothing was done: the camera switched from the project %1 to %2 while the window was open.</source>
        <translation>未执行任何操作：窗口打开期间相机已从方案 %1 切换到方案 %2。</translation>
    </message>
</context>
<context>
    <name>YdAsyncOperateThread</name>
    <message>
        <source>The client is ending: it no longer follows the operation, which the camera finishes on its own.</source>
        <translation>客户端正在退出：不再跟踪该操作，相机将自行完成。</translation>
    </message>
    <message>
        <source>Unknow Error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>The camera is not connected.</source>
        <translation>相机未连接。</translation>
    </message>
    <message>
        <source>Sending information to camera failed.</source>
        <translation>向相机发送信息失败。</translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation>未知错误。</translation>
    </message>
    <message>
        <source>Switch Project Failed And Back Failed</source>
        <translation>切换方案失败且回退失败</translation>
    </message>
    <message>
        <source>Getting progress failed.</source>
        <translation>获取进度失败。</translation>
    </message>
    <message>
        <source>Executed.</source>
        <translation>执行完成。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>what is not known, then how to check it</comment>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>The camera stopped answering before it told the end of the operation: whether it was done is not known.</source>
        <translation>相机在告知操作结果前停止了响应：无法确定操作是否已完成。</translation>
    </message>
    <message>
        <source>The project the camera runs shows which one it loaded.</source>
        <translation>相机当前运行的方案即为其加载的方案。</translation>
    </message>
    <message>
        <source>The camera&apos;s time in Camera Settings shows whether it was set.</source>
        <translation>可在相机设置中查看相机时间，确认是否已设置。</translation>
    </message>
    <message>
        <source>A reset camera has its factory settings: log in again and look at its projects.</source>
        <translation>恢复出厂后相机为出厂设置：请重新登录并查看其方案。</translation>
    </message>
    <message>
        <source>Export the logs again.</source>
        <translation>请重新导出日志。</translation>
    </message>
    <message>
        <source>The camera&apos;s IO, communication and time settings show whether they were taken.</source>
        <translation>可查看相机的IO、通信和校时设置，确认是否已导入。</translation>
    </message>
    <message>
        <source>The camera&apos;s project list shows whether it was done.</source>
        <translation>可查看相机的方案列表，确认是否已完成。</translation>
    </message>
</context>
<context>
    <name>YdFileAccessProgressWidget</name>
    <message>
        <source>%1/%2 imported.</source>
        <translation>已导入 %1/%2。</translation>
    </message>
    <message>
        <source>%1/%2 exported.</source>
        <translation>已导出 %1/%2。</translation>
    </message>
    <message>
        <source>Importing Progress</source>
        <translation>导入进度</translation>
    </message>
    <message>
        <source>Exporting Progress</source>
        <translation>导出进度</translation>
    </message>
</context>
<context>
    <name>YdFileAccessThread</name>
    <message>
        <source>The name %1 is too long.</source>
        <translation>名称 %1 过长。</translation>
    </message>
    <message>
        <source>The picture format %1 is not supported.</source>
        <translation>不支持图片格式 %1。</translation>
    </message>
</context>
<context>
    <name>YdLabelEdit</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>YdDeviceOptWidget</name>
    <message>
        <source>the camera refuses connections</source>
        <translation>相机拒绝连接</translation>
    </message>
    <message>
        <source>outside the network interface's range</source>
        <translation>不在网卡的网段范围内</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Log In (%1)</source>
        <translation>登录（%1）</translation>
    </message>
    <message>
        <source>The IP address of the camera was changed.</source>
        <translation>相机的IP地址已修改。</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>登出</translation>
    </message>
    <message>
        <source>Edit IP Address</source>
        <translation>修改IP地址</translation>
    </message>
    <message>
        <source>Stick on Top</source>
        <translation>置顶</translation>
    </message>
    <message>
        <source>Cancel Sticking on Top</source>
        <translation>取消置顶</translation>
    </message>
    <message>
        <source>Add Remote Camera</source>
        <translation>添加远程相机</translation>
    </message>
    <message>
        <source>Add Virtual Camera</source>
        <translation>添加虚拟相机</translation>
    </message>
    <message>
        <source>Camera List</source>
        <translation>相机列表</translation>
    </message>
    <message>
        <source>NIC</source>
        <translation>网卡</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>制造商</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Device Version</source>
        <translation>设备版本</translation>
    </message>
    <message>
        <source>Logging out...</source>
        <translation>正在登出...</translation>
    </message>
    <message>
        <source>%1 : the device is offline</source>
        <translation>%1：设备已离线</translation>
    </message>
    <message>
        <source>Adding camera failed. Make sure the camera is connected to the network properly.</source>
        <translation>添加相机失败，请确认相机已正确连接网络。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Login virtual camera...</source>
        <translation>正在登录虚拟相机...</translation>
    </message>
    <message>
        <source>Log the camera out before editing its IP address.</source>
        <translation>请先登出相机再修改其IP地址。</translation>
    </message>
    <message>
        <source>Editing IP configuration type failed.</source>
        <translation>修改IP配置类型失败。</translation>
    </message>
    <message>
        <source>Editing IP address failed. The camera may be in use.</source>
        <translation>修改IP地址失败，相机可能正在使用中。</translation>
    </message>
    <message>
        <source>It is recommended that you reboot the camera to make sure the IP configuration type takes effect.</source>
        <translation>建议重启相机以确保IP配置类型生效。</translation>
    </message>
</context>
<context>
    <name>YdDeviceTree</name>
    <message>
        <source>Remote Cameras</source>
        <translation>远程相机</translation>
    </message>
</context>
<context>
    <name>YdMultiOneRender</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Switch Project</source>
        <translation>切换方案</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Total NGs</source>
        <translation>NG总数</translation>
    </message>
    <message>
        <source>Total Detections</source>
        <translation>检测总数</translation>
    </message>
    <message>
        <source>Time Cost (ms)</source>
        <translation>耗时(ms)</translation>
    </message>
    <message>
        <source>NG</source>
        <translation>NG</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>总数</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>耗时</translation>
    </message>
    <message>
        <source>OK Rate</source>
        <translation>良品率</translation>
    </message>
    <message>
        <source>Run Once</source>
        <translation>单次运行</translation>
    </message>
    <message>
        <source>Stop Running</source>
        <translation>停止运行</translation>
    </message>
    <message>
        <source>Detect Sample</source>
        <translation>检测样本</translation>
    </message>
    <message>
        <source>Detect All Samples</source>
        <translation>检测全部样本</translation>
    </message>
    <message>
        <source>Start Running</source>
        <translation>开始运行</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Run All</source>
        <translation>全部运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Scheme switching...</source>
        <translation>方案切换中...</translation>
    </message>
    <message>
        <source>Scheme Switch failed.</source>
        <translation>方案切换失败。</translation>
    </message>
    <message>
        <source>Saving project failed.</source>
        <translation>保存方案失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Waiting for the camera...</source>
        <translation>正在等待相机...</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>等待中...</translation>
    </message>
    <message>
        <source>Resetting statistics...</source>
        <translation>正在重置统计...</translation>
    </message>
    <message>
        <source>Saving project...</source>
        <translation>正在保存方案...</translation>
    </message>
</context>
<context>
    <name>YdMultiRenderWidget</name>
    <message>
        <source>No camera.</source>
        <translation>无相机。</translation>
    </message>
</context>
<context>
    <name>YdMultiAbsentCell</name>
    <message>
        <source>Not logged in.</source>
        <translation>未登录。</translation>
    </message>
</context>
<context>
    <name>YdMultiClient</name>
    <message>
        <source>Not placed, as not logged in: %1.
Only cameras logged in when OK is pressed keep their cells and start with the monitor; log the camera in and place it again.</source>
        <translation>未登录，因此未放置：%1。
只有按下“确定”时已登录的相机才会保留其窗格并随监控启动；请先登录该相机，再重新放置。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <source>System Settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Run Monitoring</source>
        <translation>运行监控</translation>
    </message>
    <message>
        <source>Camera Management</source>
        <translation>相机管理</translation>
    </message>
    <message>
        <source>Logging Out...</source>
        <translation>正在登出...</translation>
    </message>
    <message>
        <source>Reset Window Division...</source>
        <translation>正在重置窗口分割...</translation>
    </message>
    <message>
        <source>Switching Role...</source>
        <translation>正在切换角色...</translation>
    </message>
    <message>
        <source>Switching role failed.</source>
        <translation>切换角色失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>No password is remembered for %1.</source>
        <translation>没有为%1记住密码。</translation>
    </message>
    <message>
        <source>The camera was not found in time.</source>
        <translation>未能及时找到相机。</translation>
    </message>
    <message>
        <source>The camera did not answer the login in time.</source>
        <translation>相机未能及时应答登录。</translation>
    </message>
    <message>
        <source>The login failed.</source>
        <translation>登录失败。</translation>
    </message>
    <message>
        <source>%1 was not logged in. %2</source>
        <translation>%1 未登录。%2</translation>
    </message>
    <message>
        <source>Waiting for the automatic login.</source>
        <translation>正在等待自动登录。</translation>
    </message>
</context>
<context>
    <name>YdMultiCameraManger</name>
    <message>
        <source>1-Window</source>
        <translation>1画面</translation>
    </message>
    <message>
        <source>2-Window</source>
        <translation>2画面</translation>
    </message>
    <message>
        <source>4-Window</source>
        <translation>4画面</translation>
    </message>
    <message>
        <source>6-Window</source>
        <translation>6画面</translation>
    </message>
    <message>
        <source>9-Window</source>
        <translation>9画面</translation>
    </message>
    <message>
        <source>Default Settings</source>
        <translation>默认设置</translation>
    </message>
    <message>
        <source>Default Startup Run Monitoring</source>
        <translation>默认启动运行监控</translation>
    </message>
    <message>
        <source>Default Maximize</source>
        <translation>默认最大化</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>断线重连</translation>
    </message>
    <message>
        <source>Max. Duration of Auto-Connecting to Camera (s)</source>
        <translation>自动连接相机最长时间（秒）</translation>
    </message>
    <message>
        <source>Camera Management</source>
        <translation>相机管理</translation>
    </message>
</context>
<context>
    <name>YdMultiFrameLayout</name>
    <message>
        <source>Stop Monitoring</source>
        <translation>停止监控</translation>
    </message>
    <message>
        <source>No Camera.</source>
        <translation>无相机。</translation>
    </message>
    <message>
        <source>Not logged in.</source>
        <translation>未登录。</translation>
    </message>
</context>
<context>
    <name>YdProgressWidget</name>
    <message>
        <source>Progress for Switching Project</source>
        <translation>切换方案进度</translation>
    </message>
    <message>
        <source>Progress for Saving Project</source>
        <translation>保存方案进度</translation>
    </message>
    <message>
        <source>Progress for Saving As</source>
        <translation>另存为进度</translation>
    </message>
    <message>
        <source>Progress for Creating Project</source>
        <translation>新建方案进度</translation>
    </message>
    <message>
        <source>Progress for Importing Project</source>
        <translation>导入方案进度</translation>
    </message>
    <message>
        <source>Set Time Progress</source>
        <translation>设置时间进度</translation>
    </message>
    <message>
        <source>Copy Project Progress</source>
        <translation>复制方案进度</translation>
    </message>
    <message>
        <source>Rename Project Progress</source>
        <translation>重命名方案进度</translation>
    </message>
    <message>
        <source>Recover Device Progress</source>
        <translation>恢复设备进度</translation>
    </message>
    <message>
        <source>Export Camera Log</source>
        <translation>导出相机日志</translation>
    </message>
    <message>
        <source>Progress for Importing Quick Setting</source>
        <translation>导入快速设置进度</translation>
    </message>
    <message>
        <source>Progress for Exporting Quick Setting</source>
        <translation>导出快速设置进度</translation>
    </message>
</context>
<context>
    <name>YdRunningMgrWindow</name>
    <message>
        <source>Operation Management</source>
        <translation>运维管理</translation>
    </message>
    <message>
        <source>Camera Logs</source>
        <translation>相机日志</translation>
    </message>
    <message>
        <source>Software Logs</source>
        <translation>软件日志</translation>
    </message>
    <message>
        <source>Acquired Image</source>
        <translation>采集图像</translation>
    </message>
    <message>
        <source>Imported Image</source>
        <translation>导入图像</translation>
    </message>
    <message>
        <source>Data Export</source>
        <translation>数据导出</translation>
    </message>
</context>
<context>
    <name>YdDataExportWidget</name>
    <message>
        <source>Writing the run data works again.</source>
        <translation>运行数据又可以写入了。</translation>
    </message>
    <message numerus="yes">
        <source>%n result(s) could not be written and are missing from the file.</source>
        <translation>
            <numerusform>有 %n 条结果未能写入，文件中缺少这些结果。</numerusform>
        </translation>
    </message>
    <message>
        <source>File Saving Path: </source>
        <translation>文件保存路径：</translation>
    </message>
    <message>
        <source>Export Data: </source>
        <translation>导出数据：</translation>
    </message>
    <message>
        <source>Data Export</source>
        <translation>数据导出</translation>
    </message>
    <message>
        <source>Writing the run data failed: %1.</source>
        <translation>写入运行数据失败：%1。</translation>
    </message>
</context>
<context>
    <name>QDataExportProcess</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>TVNCustomPagingCtrl</name>
    <message>
        <source>%1/Page</source>
        <translation>%1条/页</translation>
    </message>
</context>
<context>
    <name>YfRenderWidget</name>
    <message>
        <source>No image</source>
        <translation>暂无图像</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>X: %1 Y: %2</source>
        <translation>X: %1 Y: %2</translation>
    </message>
    <message>
        <source>X: -- Y: --</source>
        <translation>X: -- Y: --</translation>
    </message>
    <message>
        <source>No image.</source>
        <translation>暂无图像。</translation>
    </message>
    <message>
        <source>Set the current image as base image?</source>
        <translation>是否将当前图像设为基准图像？</translation>
    </message>
    <message>
        <source>Setting base image failed.</source>
        <translation>设置基准图像失败。</translation>
    </message>
    <message>
        <source>Importing base image from acquired images failed.</source>
        <translation>从采集图像导入基准图像失败。</translation>
    </message>
    <message>
        <source>Set the current image as exception detect image?</source>
        <translation>是否将当前图像设为异常检测图像？</translation>
    </message>
    <message>
        <source>Set the current image as model image?</source>
        <translation>是否将当前图像设为模板图像？</translation>
    </message>
    <message>
        <source>Add this image to the image collection of the classification?</source>
        <translation>是否将此图像加入分类的图像集？</translation>
    </message>
    <message>
        <source>Importing current image failed.</source>
        <translation>导入当前图像失败。</translation>
    </message>
    <message>
        <source>Select Local Image</source>
        <translation>选择本地图像</translation>
    </message>
    <message>
        <source>Image name length is larger than %1</source>
        <translation>图像名称长度大于%1</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Importing base image from PC failed.</source>
        <translation>从电脑导入基准图像失败。</translation>
    </message>
    <message>
        <source>Set run mode failed</source>
        <translation>设置运行模式失败</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>正在导入...</translation>
    </message>
</context>
<context>
    <name>QImageManagerWidget</name>
    <message>
        <source>Images</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>Add Image</source>
        <translation>添加图像</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Import from Camera</source>
        <translation>从相机导入</translation>
    </message>
    <message>
        <source>Clear Image</source>
        <translation>清空图像</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>选择图像</translation>
    </message>
    <message>
        <source>The file path is too long.</source>
        <translation>文件路径过长。</translation>
    </message>
    <message>
        <source>The file name length is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>Exist the same name in camera.</source>
        <translation>相机中已存在同名图像。</translation>
    </message>
    <message>
        <source>Exist the same name in camera:%1</source>
        <translation>相机中已存在同名图像：%1</translation>
    </message>
    <message>
        <source>Import test image  from camera failed :no image</source>
        <translation>从相机导入测试图像失败：未选择图像</translation>
    </message>
    <message>
        <source>Be sure to clear test images?</source>
        <translation>确定清空测试图像？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>QImageListView</name>
    <message>
        <source>Change image position failed.</source>
        <translation>调整图像位置失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>QImageUpdateThread</name>
    <message>
        <source>Refresh Image List</source>
        <translation>刷新图像列表</translation>
    </message>
</context>
<context>
    <name>ImportTestImageThread</name>
    <message numerus="yes">
        <source>%n picture(s) could not be imported and were skipped:</source>
        <translation>
            <numerusform>有 %n 张图片无法导入，已跳过：</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more.</source>
        <translation>
            <numerusform>另有 %n 张。</numerusform>
        </translation>
    </message>
    <message>
        <source>The file cannot be read (%1).</source>
        <translation>无法读取文件（%1）。</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>文件为空。</translation>
    </message>
    <message>
        <source>The file name length is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>Unknow Error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Import Test Image Failed :%1</source>
        <translation>导入测试图像失败：%1</translation>
    </message>
    <message>
        <source>Get Test Image Failed :%1</source>
        <translation>获取测试图像失败：%1</translation>
    </message>
    <message>
        <source>Import test image from camera failed :%1</source>
        <translation>从相机导入测试图像失败：%1</translation>
    </message>
</context>
<context>
    <name>YdLoginOptWidget</name>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>技术员</translation>
    </message>
    <message>
        <source>Maintainer</source>
        <translation>维护员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Remember Password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Logging In...</source>
        <translation>正在登录...</translation>
    </message>
    <message>
        <source>Logging Out...</source>
        <translation>正在登出...</translation>
    </message>
    <message>
        <source>Password is required.</source>
        <translation>请输入密码。</translation>
    </message>
    <message>
        <source>Login failed.</source>
        <translation>登录失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Remembered password lost: enter it again.</source>
        <translation>记住的密码已丢失，请重新输入。</translation>
    </message>
    <message>
        <source>The key of the remembered passwords was damaged; it was set aside and a new one made. Passwords remembered before cannot be read.</source>
        <translation>记住密码所用的密钥已损坏；已将其另存并生成新密钥。之前记住的密码无法再读取。</translation>
    </message>
    <message>
        <source>The key of the remembered passwords was missing; a new one was made. Passwords remembered before cannot be read.</source>
        <translation>记住密码所用的密钥已丢失；已生成新密钥。之前记住的密码无法再读取。</translation>
    </message>
    <message>
        <source>The file of remembered logins was damaged. Logins remembered before cannot be read.</source>
        <translation>记住的登录信息文件已损坏。之前记住的登录信息无法再读取。</translation>
    </message>
    <message>
        <source>The file of remembered logins was damaged; it was kept as %1. Logins remembered before cannot be read.</source>
        <translation>记住的登录信息文件已损坏；原文件已保留为 %1。之前记住的登录信息无法再读取。</translation>
    </message>
</context>
<context>
    <name>YdLoginThread</name>
    <message>
        <source>Creating the camera object failed.</source>
        <translation>创建相机对象失败。</translation>
    </message>
    <message>
        <source>The camera control is not available.</source>
        <translation>相机控制不可用。</translation>
    </message>
    <message>
        <source>Login failed.</source>
        <translation>登录失败。</translation>
    </message>
</context>
<context>
    <name>YdResetWidget</name>
    <message>
        <source>Contact our technical support to get the resetting file.</source>
        <translation>请联系我们的技术支持获取重置文件。</translation>
    </message>
    <message>
        <source>Camera Serial No.</source>
        <translation>相机序列号</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>联系方式</translation>
    </message>
    <message>
        <source>Your camera supplier</source>
        <translation>您的相机供应商</translation>
    </message>
    <message>
        <source>Quote the serial number.</source>
        <translation>请提供相机序列号。</translation>
    </message>
    <message>
        <source>Import Resetting File</source>
        <translation>导入重置文件</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Select Resetting File</source>
        <translation>选择重置文件</translation>
    </message>
    <message>
        <source>Key (*.key)</source>
        <translation>密钥 (*.key)</translation>
    </message>
    <message>
        <source>The password is reset.</source>
        <translation>密码已重置。</translation>
    </message>
    <message>
        <source>Resetting password failed.</source>
        <translation>重置密码失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>CommunicationParamWidget</name>
    <message>
        <source>No supported communication modes.</source>
        <translation>没有支持的通信方式。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Setting the reference failed.</source>
        <translation>设置引用失败。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>YdLoginWindow</name>
    <message>
        <source>Login failed.</source>
        <translation>登录失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Logging out...</source>
        <translation>正在登出...</translation>
    </message>
    <message>
        <source>Camera Management</source>
        <translation>相机管理</translation>
    </message>
    <message>
        <source>Cameras found on the network:</source>
        <translation>网络中发现的相机：</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>技术员</translation>
    </message>
    <message>
        <source>Maintainer</source>
        <translation>维护员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>登出</translation>
    </message>
</context>
<context>
    <name>ZeFtpServerWidget</name>
    <message>
        <source>FTP Service</source>
        <translation>FTP服务</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>服务器端口</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Saving Path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Creating FTP service failed.</source>
        <translation>创建FTP服务失败。</translation>
    </message>
    <message>
        <source>Enter a user name and a password.</source>
        <translation>请输入用户名和密码。</translation>
    </message>
    <message>
        <source>The saving path &quot;%1&quot; is not a folder and cannot be created.</source>
        <translation>保存路径“%1”不是文件夹，且无法创建。</translation>
    </message>
    <message>
        <source>Port %1 is not valid.</source>
        <translation>端口%1无效。</translation>
    </message>
    <message>
        <source>Port %1 is already in use by another program.</source>
        <translation>端口%1已被其他程序占用。</translation>
    </message>
    <message>
        <source>Port %1 needs administrator rights; choose a port of 1024 or above.</source>
        <translation>端口%1需要管理员权限，请选择1024或以上的端口。</translation>
    </message>
    <message>
        <source>The FTP service did not start in time.</source>
        <translation>FTP服务未能及时启动。</translation>
    </message>
    <message>
        <source>The system refused port %1: %2.</source>
        <translation>系统拒绝使用端口%1：%2。</translation>
    </message>
</context>
<context>
    <name>SwitchUserRoleTipDlg</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Switch Role</source>
        <translation>切换角色</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The operator role cannot enter the project editing page, please switch role first.</source>
        <translation>操作员角色无法进入方案编辑页面，请先切换角色。</translation>
    </message>
</context>
<context>
    <name>YdAddRemoteDevWidget</name>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Add Camera Remotely</source>
        <translation>远程添加相机</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Make sure the IP address is valid.</source>
        <translation>请确认IP地址有效。</translation>
    </message>
</context>
<context>
    <name>YdAddVirtualDevWidget</name>
    <message>
        <source>Add Virtual Camera</source>
        <translation>添加虚拟相机</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>系列</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Start Virtual camera App</source>
        <translation>正在启动虚拟相机程序</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Failed to start virtual camera app : %1</source>
        <translation>启动虚拟相机程序失败：%1</translation>
    </message>
    <message>
        <source>Not support this type of device.</source>
        <translation>不支持该类型的设备。</translation>
    </message>
    <message>
        <source>Only support one virtual camera.</source>
        <translation>仅支持一个虚拟相机。</translation>
    </message>
    <message>
        <source>Not find the virtual camera plugin.</source>
        <translation>未找到虚拟相机插件。</translation>
    </message>
    <message>
        <source>Unknown error, please try again.</source>
        <translation>未知错误，请重试。</translation>
    </message>
</context>
<context>
    <name>YdForceIPWidget</name>
    <message>
        <source>The address is outside the network interface's range %1: this computer cannot reach the camera there.</source>
        <translation>该地址不在网卡的网段范围 %1 内：本机无法访问该地址上的相机。</translation>
    </message>
    <message>
        <source>The gateway is outside the network interface's range %1.</source>
        <translation>网关不在网卡的网段范围 %1 内。</translation>
    </message>
    <message>
        <source>Edit IP Address</source>
        <translation>修改IP地址</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>静态IP</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>LLA</source>
        <translation>LLA</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Default Gateway</source>
        <translation>默认网关</translation>
    </message>
    <message>
        <source>Edit the IP address to connect to the camera.
%1</source>
        <translation>修改IP地址以连接相机。
%1</translation>
    </message>
    <message>
        <source>Make sure the IP address is valid.</source>
        <translation>请确认IP地址有效。</translation>
    </message>
    <message>
        <source>Camera IP address mismatches with camera gateway.</source>
        <translation>相机IP地址与相机网关不匹配。</translation>
    </message>
    <message>
        <source>This IP address is not accessible. Continue?</source>
        <translation>该IP地址无法访问，是否继续？</translation>
    </message>
    <message>
        <source>Check subnet mask.</source>
        <translation>请检查子网掩码。</translation>
    </message>
    <message>
        <source>The subnet mask of camera is not the same as the subnet mask of NIC.</source>
        <translation>相机的子网掩码与网卡的子网掩码不同。</translation>
    </message>
    <message>
        <source>Check default gateway.</source>
        <translation>请检查默认网关。</translation>
    </message>
    <message>
        <source>Camera gateway mismatches with camera IP address.</source>
        <translation>相机网关与相机IP地址不匹配。</translation>
    </message>
    <message>
        <source>The camera gateway is not accessible. Continue?</source>
        <translation>相机网关无法访问，是否继续？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The IP address is already used by other device.</source>
        <translation>该IP地址已被其他设备使用。</translation>
    </message>
</context>
<context>
    <name>YdMultiLoginDlg</name>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
</context>
<context>
    <name>ConfirmSaveSchemeDlg</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Exit Edit</source>
        <translation>退出编辑</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>保存并退出</translation>
    </message>
    <message>
        <source>Copy Project</source>
        <translation>复制方案</translation>
    </message>
    <message>
        <source>Save and Copy</source>
        <translation>保存并复制</translation>
    </message>
    <message>
        <source>Export Project</source>
        <translation>导出方案</translation>
    </message>
    <message>
        <source>Save and Export</source>
        <translation>保存并导出</translation>
    </message>
    <message>
        <source>Switch Project</source>
        <translation>切换方案</translation>
    </message>
    <message>
        <source>Save and Switch</source>
        <translation>保存并切换</translation>
    </message>
    <message>
        <source>Exiting from the current project. Make sure the project is saved.</source>
        <translation>即将退出当前方案，请确认方案已保存。</translation>
    </message>
    <message>
        <source>Copying the current project. Make sure the project is saved.</source>
        <translation>即将复制当前方案，请确认方案已保存。</translation>
    </message>
    <message>
        <source>Exporting the current project. Make sure the project is saved.</source>
        <translation>即将导出当前方案，请确认方案已保存。</translation>
    </message>
</context>
<context>
    <name>SchemeSwitchCfgWidget</name>
    <message>
        <source>Project Auto-Switch Settings</source>
        <translation>方案自动切换设置</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>I/O Trigger Source</source>
        <translation>IO触发源</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Communication String</source>
        <translation>通信字符串</translation>
    </message>
    <message>
        <source>Switch Return String</source>
        <translation>切换返回字符串</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>无数据</translation>
    </message>
    <message>
        <source>Auto-Switch Setting...</source>
        <translation>正在设置自动切换...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The camera is not connected.</source>
        <translation>相机未连接。</translation>
    </message>
    <message>
        <source>Set switch mode failed: %1</source>
        <translation>设置切换模式失败：%1</translation>
    </message>
    <message>
        <source>Communication string can't be empty!</source>
        <translation>通信字符串不能为空！</translation>
    </message>
    <message>
        <source>Switch return string can't be empty!</source>
        <translation>切换返回字符串不能为空！</translation>
    </message>
    <message>
        <source>Set switch string failed: %1</source>
        <translation>设置切换字符串失败：%1</translation>
    </message>
    <message>
        <source>Set return string failed: %1</source>
        <translation>设置返回字符串失败：%1</translation>
    </message>
    <message>
        <source>Set IO failed: %1</source>
        <translation>设置IO失败：%1</translation>
    </message>
    <message>
        <source>Set Solution SwitchConfig Failed</source>
        <translation>设置方案切换配置失败</translation>
    </message>
    <message>
        <source>the switch modes</source>
        <translation>切换模式</translation>
    </message>
    <message>
        <source>the switch lines</source>
        <translation>切换线配置</translation>
    </message>
</context>
<context>
    <name>SwitchLineCfgRefreshThread</name>
    <message>
        <source>Refreshing Switch Line Config ...</source>
        <translation>正在刷新切换线配置 ...</translation>
    </message>
</context>
<context>
    <name>QPrevStatusBar</name>
    <message>
        <source>Total Cost: --ms</source>
        <translation>总耗时: --ms</translation>
    </message>
    <message>
        <source>Total Cost: %1ms</source>
        <translation>总耗时: %1ms</translation>
    </message>
    <message>
        <source>Algorithm Cost: --ms</source>
        <translation>算法耗时: --ms</translation>
    </message>
    <message>
        <source>Algorithm Cost: %1ms</source>
        <translation>算法耗时: %1ms</translation>
    </message>
    <message>
        <source>Tool Cost: --ms</source>
        <translation>工具耗时: --ms</translation>
    </message>
    <message>
        <source>Tool Cost: %1ms</source>
        <translation>工具耗时: %1ms</translation>
    </message>
    <message>
        <source>Base Image Cost: --ms</source>
        <translation>基准图耗时: --ms</translation>
    </message>
    <message>
        <source>Base Image Cost: %1ms</source>
        <translation>基准图耗时: %1ms</translation>
    </message>
    <message>
        <source>X: -- Y: --</source>
        <translation>X: -- Y: --</translation>
    </message>
</context>
<context>
    <name>QPrevTitleBar</name>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>FitSize</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>ActualSize</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图片</translation>
    </message>
    <message>
        <source>Save Setting</source>
        <translation>保存设置</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Camera Mode</source>
        <translation>相机模式</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>图片模式</translation>
    </message>
    <message>
        <source>Base Image</source>
        <translation>基准图</translation>
    </message>
    <message>
        <source>Camera Image</source>
        <translation>相机图像</translation>
    </message>
    <message>
        <source>Failed To Create The Save Path.</source>
        <translation>创建保存路径失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>RenderTitleBar</name>
    <message numerus="yes">
        <source>%n not saved</source>
        <translation>
            <numerusform>%n 张未保存</numerusform>
        </translation>
    </message>
    <message>
        <source>Not All Images Saved</source>
        <translation>部分图片未保存</translation>
    </message>
    <message>
        <source>not saved: not known</source>
        <translation>未保存：未知</translation>
    </message>
    <message>
        <source>Save Image Status</source>
        <translation>保存图片状态</translation>
    </message>
    <message>
        <source>Cancel Saving</source>
        <translation>取消保存</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Saving Images</source>
        <translation>正在保存图片</translation>
    </message>
    <message>
        <source>Save Image Path</source>
        <translation>保存图片路径</translation>
    </message>
    <message>
        <source>Not Running</source>
        <translation>未运行</translation>
    </message>
</context>
<context>
    <name>CSaveSettingButton</name>
    <message>
        <source>Path Setting</source>
        <translation>路径设置</translation>
    </message>
    <message>
        <source>Saving Status</source>
        <translation>保存状态</translation>
    </message>
</context>
<context>
    <name>PasswordStrengthWidget</name>
    <message>
        <source>Password strength</source>
        <translation>密码强度</translation>
    </message>
</context>
<context>
    <name>RecoverWidget</name>
    <message>
        <source>Factory Reset</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>After you recover the camera, the project will be deleted and you need to connect to the camera again.</source>
        <translation>恢复相机后，方案将被删除，需要重新连接相机。</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The input password is incorrect.</source>
        <translation>输入的密码不正确。</translation>
    </message>
    <message>
        <source>Resetting failed.</source>
        <translation>恢复失败。</translation>
    </message>
    <message>
        <source>Recover success! Please login again</source>
        <translation>恢复成功！请重新登录</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The camera did not answer the check of the password: nothing was reset.</source>
        <translation>相机未响应密码校验：未进行恢复出厂设置。</translation>
    </message>
</context>
<context>
    <name>ZRNFirmwareUpdateWidget</name>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Upgrade Files:</source>
        <translation>升级文件：</translation>
    </message>
    <message>
        <source>During the upgrade, do not disconnect from the camera or cut off power for the camera.</source>
        <translation>升级过程中请勿断开相机连接或切断相机电源。</translation>
    </message>
    <message>
        <source>Select Upgrade File</source>
        <translation>选择升级文件</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Select the upgrade file.</source>
        <translation>请选择升级文件。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>ZRNFirmwareUpdateProgressDialog</name>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>During the upgrade, do not disconnect from the camera or cut off power for the camera.</source>
        <translation>升级过程中请勿断开相机连接或切断相机电源。</translation>
    </message>
</context>
<context>
    <name>ZRNFirmwareUpdateThread</name>
    <message>
        <source>Select the package for firmware upgrade.</source>
        <translation>请选择固件升级包。</translation>
    </message>
    <message>
        <source>Upgrading failed.</source>
        <translation>升级失败。</translation>
    </message>
    <message>
        <source>Update firmware success! Please login again.</source>
        <translation>固件升级成功！请重新登录。</translation>
    </message>
    <message>
        <source>Firmwares mismatch.</source>
        <translation>固件不匹配。</translation>
    </message>
    <message>
        <source>Getting upgrade progress failed.</source>
        <translation>获取升级进度失败。</translation>
    </message>
    <message>
        <source>Getting upgrade progress timed out.</source>
        <translation>获取升级进度超时。</translation>
    </message>
    <message>
        <source>The camera stopped answering during the upgrade (it restarts at the end of one): whether the upgrade was made is not known.</source>
        <translation>升级过程中相机停止了响应（升级结束时相机会重启）：无法确定升级是否已完成。</translation>
    </message>
    <message>
        <source>Log in again and look at the camera&apos;s firmware version in Camera Settings: the new version shows that the upgrade was made. Do not start it again before.</source>
        <translation>请重新登录，并在相机设置中查看固件版本：显示新版本即表示升级已完成。确认之前请勿再次升级。</translation>
    </message>
</context>
<context>
    <name>ToolBasicItem</name>
    <message>
        <source>Not Exist = OK</source>
        <translation>不存在 = OK</translation>
    </message>
    <message>
        <source>Exist = OK</source>
        <translation>存在 = OK</translation>
    </message>
    <message>
        <source>OK Range:%1-%2</source>
        <translation>OK范围:%1-%2</translation>
    </message>
    <message>
        <source>Before editing the project or the tools, the running of the project will stop. Continue?</source>
        <translation>编辑方案或工具前将停止方案运行，是否继续？</translation>
    </message>
</context>
<context>
    <name>ModuleReaders</name>
    <message>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>Tool Results</source>
        <translation>工具结果</translation>
    </message>
    <message>
        <source>Custom Logic</source>
        <translation>自定义逻辑</translation>
    </message>
    <message>
        <source>IO Output</source>
        <translation>IO输出</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>The camera did not list the modules of the project (%1): only the branch conditions the client knows of are named.</source>
        <translation>相机未列出方案的模块（%1）：仅列出客户端已知的分支条件。</translation>
    </message>
    <message>
        <source>The condition of %1 reads %2.</source>
        <translation>%1 的条件读取 %2。</translation>
    </message>
    <message>
        <source>the condition of %1</source>
        <translation>%1 的条件</translation>
    </message>
    <message>
        <source>Condition Judge Output</source>
        <translation>条件判断输出</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2 的%1</translation>
    </message>
    <message>
        <source>%1 of %2 reads %3.</source>
        <translation>%2 的%1读取 %3。</translation>
    </message>
    <message>
        <source>Row %1 of Tool Results, %2, reads %3.</source>
        <translation>工具结果第 %1 行（%2）读取 %3。</translation>
    </message>
    <message>
        <source>the rows of Tool Results</source>
        <translation>工具结果的各行</translation>
    </message>
    <message>
        <source>The custom logic&apos;s item %1 reads %2.</source>
        <translation>自定义逻辑的数据项 %1 读取 %2。</translation>
    </message>
    <message>
        <source>the custom logic</source>
        <translation>自定义逻辑</translation>
    </message>
    <message>
        <source>The camera did not answer whether %1 reads it (%2).</source>
        <translation>相机未回答%1是否读取它（%2）。</translation>
    </message>
    <message>
        <source>The camera did not answer whether these read it: %1 (%2).</source>
        <translation>相机未回答以下各项是否读取它：%1（%2）。</translation>
    </message>
    <message>
        <source>Deleting %1 empties what reads it:</source>
        <translation>删除 %1 将清空读取它的以下内容：</translation>
    </message>
    <message>
        <source>Delete it all the same?</source>
        <translation>仍要删除吗？</translation>
    </message>
</context>
<context>
    <name>ToolBranchItemWidget</name>
    <message>
        <source>%1 could not be moved: the condition of %2 reads %3, which must run before the branch.</source>
        <translation>无法移动 %1：%2 的条件读取 %3，%3 必须在该分支之前运行。</translation>
    </message>
    <message>
        <source>%1 could not be moved: %2.</source>
        <translation>无法移动 %1：%2。</translation>
    </message>
</context>
<context>
    <name>ToolBranchRootWidget</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Add a condition for running the branch.</source>
        <translation>请添加分支运行条件。</translation>
    </message>
    <message>
        <source>null string</source>
        <translation>空字符串</translation>
    </message>
    <message>
        <source>Running the branch when the result of condition %1 is %2</source>
        <translation>条件%1的结果为%2时运行分支</translation>
    </message>
</context>
<context>
    <name>ToolItemListWidget</name>
    <message>
        <source>%1 could not be moved: the condition of %2 reads %3, which must run before the branch.</source>
        <translation>无法移动 %1：%2 的条件读取 %3，%3 必须在该分支之前运行。</translation>
    </message>
    <message>
        <source>%1 could not be moved: %2.</source>
        <translation>无法移动 %1：%2。</translation>
    </message>
</context>
<context>
    <name>YdRoiOperateWidget</name>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LogTableViewModel</name>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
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
        <source>Track</source>
        <translation>跟踪</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>告警</translation>
    </message>
</context>
<context>
    <name>LogTableView</name>
    <message>
        <source>Content is null</source>
        <translation>内容为空</translation>
    </message>
</context>
<context>
    <name>LogUpdateThread</name>
    <message>
        <source>Refreshing logs...</source>
        <translation>正在刷新日志...</translation>
    </message>
    <message>
        <source>Getting device logs failed.</source>
        <translation>获取相机日志失败。</translation>
    </message>
    <message>
        <source>Parsing device logs failed.</source>
        <translation>解析相机日志失败。</translation>
    </message>
    <message>
        <source>Getting software logs failed.</source>
        <translation>获取软件日志失败。</translation>
    </message>
    <message>
        <source>Parsing software logs failed.</source>
        <translation>解析软件日志失败。</translation>
    </message>
</context>
<context>
    <name>YdLogOperateThread</name>
    <message>
        <source>The software log store could not be read.</source>
        <translation>无法读取软件日志库。</translation>
    </message>
    <message>
        <source>Executing...</source>
        <translation>正在执行...</translation>
    </message>
</context>
<context>
    <name>LogFilterBar</name>
    <message>
        <source>Time Period</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Pick up</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>No data.</source>
        <translation>暂无数据。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YdDeviceLogWidget</name>
    <message>
        <source>Exporting device logs failed: %1.</source>
        <translation>导出设备日志失败：%1。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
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
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Exporting device logs failed.</source>
        <translation>导出相机日志失败。</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>导出日志</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Exporting device logs succeed.</source>
        <translation>导出相机日志成功。</translation>
    </message>
</context>
<context>
    <name>YdClientLogWidget</name>
    <message>
        <source>The software log store was damaged and none of its entries could be read. A new store was started.</source>
        <translation>软件日志库已损坏，其中的日志均无法读取。已新建日志库。</translation>
    </message>
    <message>
        <source>The software log store was damaged. A new store was started.</source>
        <translation>软件日志库已损坏。已新建日志库。</translation>
    </message>
    <message numerus="yes">
        <source>The software log store was damaged. A new store was started with the %n entries that could still be read.</source>
        <translation>
            <numerusform>软件日志库已损坏。已用仍可读取的 %n 条日志新建日志库。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries could not be read.</source>
        <translation>
            <numerusform>有 %n 条日志无法读取。</numerusform>
        </translation>
    </message>
    <message>
        <source>The other entries could not be read.</source>
        <translation>其余日志无法读取。</translation>
    </message>
    <message>
        <source>Exporting software logs failed: %1.</source>
        <translation>导出软件日志失败：%1。</translation>
    </message>
    <message>
        <source>The damaged file is kept as %1.</source>
        <translation>损坏的文件已保留为 %1。</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>跟踪</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>告警</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>导出日志</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Exporting software logs failed.</source>
        <translation>导出软件日志失败。</translation>
    </message>
    <message>
        <source>Exporting software logs succeed.</source>
        <translation>导出软件日志成功。</translation>
    </message>
</context>
<context>
    <name>RunInfoWidget</name>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>总数: %1</translation>
    </message>
    <message>
        <source>NG: %1</source>
        <translation>NG: %1</translation>
    </message>
</context>
<context>
    <name>SchemeRunWidget</name>
    <message>
        <source>Started by the project switch; press Stop to end the run.</source>
        <translation>切换方案后自动开始运行；按“停止”结束运行。</translation>
    </message>
    <message>
        <source>Started by the camera start mode of System Settings.</source>
        <translation>按系统设置中的相机启动模式开始运行。</translation>
    </message>
    <message>
        <source>The camera was already running.</source>
        <translation>相机已在运行中。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Run Once</source>
        <translation>单次运行</translation>
    </message>
    <message>
        <source>Run All</source>
        <translation>全部运行</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Hide Statistics</source>
        <translation>隐藏统计</translation>
    </message>
    <message>
        <source>Show Statistics</source>
        <translation>显示统计</translation>
    </message>
    <message>
        <source>Start Continue Grabbing Failed.</source>
        <translation>启动连续采集失败。</translation>
    </message>
    <message>
        <source>Run All Test Images Failed</source>
        <translation>运行全部测试图像失败</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YdDeviceImgPageBase</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Delete the selected test image?</source>
        <translation>删除选中的测试图像？</translation>
    </message>
    <message>
        <source>Delete the %1 selected test images?</source>
        <translation>删除选中的 %1 张测试图像？</translation>
    </message>
    <message>
        <source>Delete the selected saved image?</source>
        <translation>删除选中的保存图像？</translation>
    </message>
    <message>
        <source>Delete the %1 selected saved images?</source>
        <translation>删除选中的 %1 张保存图像？</translation>
    </message>
    <message>
        <source>Time Period</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Image State Type</source>
        <translation>图像状态类型</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Pick up</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Select Current Page All</source>
        <translation>全选当前页</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>%1 Selected</source>
        <translation>已选 %1</translation>
    </message>
    <message>
        <source>No data.</source>
        <translation>无数据。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Delete the saved images?</source>
        <translation>删除保存的图像？</translation>
    </message>
    <message>
        <source>Delete the test images?</source>
        <translation>删除测试图像？</translation>
    </message>
    <message>
        <source>Export Image</source>
        <translation>导出图像</translation>
    </message>
    <message>
        <source>Deleting acquired image(s) failed.</source>
        <translation>删除采集图像失败。</translation>
    </message>
    <message>
        <source>Deleting imported image(s) failed.</source>
        <translation>删除导入图像失败。</translation>
    </message>
    <message>
        <source>Exporting acquired image(s) succeed.</source>
        <translation>导出采集图像成功。</translation>
    </message>
    <message>
        <source>Exporting imported image(s) succeed.</source>
        <translation>导出导入图像成功。</translation>
    </message>
    <message>
        <source>Exporting acquired image(s) failed.</source>
        <translation>导出采集图像失败。</translation>
    </message>
    <message>
        <source>Exporting imported image(s) failed.</source>
        <translation>导出导入图像失败。</translation>
    </message>
</context>
<context>
    <name>ImgUpdateThread</name>
    <message>
        <source>Refreshing image list...</source>
        <translation>正在刷新图像列表...</translation>
    </message>
    <message>
        <source>Getting image list failed.</source>
        <translation>获取图像列表失败。</translation>
    </message>
    <message>
        <source>Parsing image list failed.</source>
        <translation>解析图像列表失败。</translation>
    </message>
</context>
<context>
    <name>YdImgOperateThread</name>
    <message>
        <source>No image was written.</source>
        <translation>没有写入任何图片。</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) were written: %1.</source>
        <translation>
            <numerusform>已写入 %n 张图片：%1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) were not written: %1.</source>
        <translation>
            <numerusform>有 %n 张图片未写入：%1。</numerusform>
        </translation>
    </message>
    <message>
        <source>Executing...</source>
        <translation>正在执行...</translation>
    </message>
    <message>
        <source>The file path is too long.</source>
        <translation>文件路径过长。</translation>
    </message>
    <message>
        <source>The file name length is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>The file name contains special characters.</source>
        <translation>文件名包含特殊字符。</translation>
    </message>
    <message>
        <source>Writing %1 failed: %2.</source>
        <translation>写入 %1 失败：%2。</translation>
    </message>
</context>
<context>
    <name>YdDeviceImgImportWidget</name>
    <message>
        <source>Import Acquired Image</source>
        <translation>导入采集图像</translation>
    </message>
    <message>
        <source>Select Test Image</source>
        <translation>选择测试图像</translation>
    </message>
    <message>
        <source>No selected image.</source>
        <translation>未选择图像。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>SchemeEditWidget</name>
    <message>
        <source>Step %1</source>
        <translation>第%1步</translation>
    </message>
    <message>
        <source>Set trigger method and adjust imaging parameters.</source>
        <translation>设置触发方式并调整成像参数。</translation>
    </message>
    <message>
        <source>Set base image and correct position.</source>
        <translation>设置基准图并校正位置。</translation>
    </message>
    <message>
        <source>Add tools.</source>
        <translation>添加工具。</translation>
    </message>
    <message>
        <source>Set project output parameters.</source>
        <translation>设置方案输出参数。</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>The output settings are not available.</source>
        <translation>输出设置暂不可用。</translation>
    </message>
</context>
<context>
    <name>YdEditStepWidget</name>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Base Image</source>
        <translation>基准图</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
</context>
<context>
    <name>ToolApplicateWidget</name>
    <message>
        <source>This also empties:</source>
        <translation>这还将清空：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Clear all tools?</source>
        <translation>确定清空所有工具？</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
</context>
<context>
    <name>BranchCtrConditionEditWindow</name>
    <message>
        <source>What the condition may read could not be read.</source>
        <translation>无法读取条件可读取的值。</translation>
    </message>
    <message>
        <source>The camera did not answer.</source>
        <translation>相机未应答。</translation>
    </message>
    <message>
        <source>Nothing can be linked to %1: no protocol of the project receives a string.</source>
        <translation>%1 无可链接的值：方案中没有接收字符串的协议。</translation>
    </message>
    <message>
        <source>Nothing can be linked to %1: no tool that runs before %2 gives a module status.</source>
        <translation>%1 无可链接的值：%2 之前运行的工具都不输出模块状态。</translation>
    </message>
    <message>
        <source>Choose a parameter</source>
        <translation>请选择参数</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Custom Name</source>
        <translation>自定义名称</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>条件</translation>
    </message>
    <message>
        <source>If Subscribed</source>
        <translation>订阅类型</translation>
    </message>
    <message>
        <source>If</source>
        <translation>如果</translation>
    </message>
    <message>
        <source>Result Is</source>
        <translation>结果为</translation>
    </message>
    <message>
        <source>Run Branch</source>
        <translation>运行分支</translation>
    </message>
    <message>
        <source>Fixture</source>
        <translation>位置修正</translation>
    </message>
    <message>
        <source>Enable Fixture</source>
        <translation>启用位置修正</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Module Status</source>
        <translation>模块状态</translation>
    </message>
    <message>
        <source>Communication String</source>
        <translation>通信字符串</translation>
    </message>
    <message>
        <source>Max. Length: %1</source>
        <translation>最大长度：%1</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>BranchPosCorrectionWidget</name>
    <message>
        <source>Fixture</source>
        <translation>位置修正</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>ToolExhibitWidget</name>
    <message>
        <source>The lower limit (%1) may not lie above the upper limit (%2).</source>
        <translation>下限（%1）不能高于上限（%2）。</translation>
    </message>
    <message>
        <source>OK Range:%1-%2</source>
        <translation>OK范围:%1-%2</translation>
    </message>
    <message>
        <source>Not Exist = OK</source>
        <translation>不存在 = OK</translation>
    </message>
    <message>
        <source>Exist = OK</source>
        <translation>存在 = OK</translation>
    </message>
    <message>
        <source>Before editing the project or the tools, the running of the project will stop. Continue?</source>
        <translation>编辑方案或工具前将停止方案运行，是否继续？</translation>
    </message>
    <message>
        <source>The OK range of %1 could not be changed.</source>
        <translation>%1 的 OK 范围未能修改。</translation>
    </message>
    <message>
        <source>Don't change limit high.</source>
        <translation>请勿修改上限。</translation>
    </message>
</context>
<context>
    <name>ToolExhibitBranchWidget</name>
    <message>
        <source>Add a condition for running the branch.</source>
        <translation>请添加分支运行条件。</translation>
    </message>
    <message>
        <source>null string</source>
        <translation>空字符串</translation>
    </message>
    <message>
        <source>Running the branch when the result of condition %1 is %2</source>
        <translation>条件%1的结果为%2时运行分支</translation>
    </message>
</context>
<context>
    <name>CfgResultShowDialog</name>
    <message>
        <source>Result Display</source>
        <translation>结果显示</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Configuring result display failed.</source>
        <translation>配置结果显示失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>SchemeSwitchTableView</name>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>1. "0" represents low level, "1" represents high level, and "*" represents 
that this LINE has not been configured as a scheme switching source.
2.  The "0", "1" and "*" symbols in the table are arranged in order from right to left
according to the line allocation in I / O.The order is...LINE2, LINE1, LINE0.</source>
        <translation>1. “0”表示低电平，“1”表示高电平，“*”表示
该LINE未配置为方案切换源。
2. 表中的“0”、“1”和“*”按I/O中的线路分配从右到左排列，
顺序为...LINE2、LINE1、LINE0。</translation>
    </message>
</context>
<context>
    <name>YdIOSettingWidget</name>
    <message>
        <source>Switch Trigger Source</source>
        <translation>切换触发源</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>方案名称</translation>
    </message>
</context>
<context>
    <name>SchemeOutParamWidget</name>
    <message>
        <source>No supported communication modes.</source>
        <translation>没有支持的通信方式。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>OutputParamWidget</name>
    <message>
        <source>No measure item.</source>
        <translation>没有测量项。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>IO Output</source>
        <translation>IO输出</translation>
    </message>
</context>
<context>
    <name>CustomLogicSettingWidget</name>
    <message>
        <source>All OK</source>
        <translation>全部OK</translation>
    </message>
    <message>
        <source>Any One OK</source>
        <translation>任一OK</translation>
    </message>
    <message>
        <source>All NG</source>
        <translation>全部NG</translation>
    </message>
    <message>
        <source>Any One NG</source>
        <translation>任一NG</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>No measure item.</source>
        <translation>没有测量项。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The maximum number of data is %1!</source>
        <translation>数据数量最多为%1！</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The camera's custom logic could not be read, so it is left unchanged.</source>
        <translation>无法读取相机的自定义逻辑，因此保持不变。</translation>
    </message>
    <message>
        <source>Set logic data failed!</source>
        <translation>设置逻辑数据失败！</translation>
    </message>
    <message>
        <source>Logic Type</source>
        <translation>逻辑类型</translation>
    </message>
    <message>
        <source>Logic Data</source>
        <translation>逻辑数据</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Custom Logic</source>
        <translation>自定义逻辑</translation>
    </message>
    <message>
        <source>the custom logic</source>
        <translation>自定义逻辑</translation>
    </message>
</context>
<context>
    <name>AddArrayWidget</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Valid Input : %1</source>
        <translation>有效输入 : %1</translation>
    </message>
    <message>
        <source>No output item.</source>
        <translation>没有输出项。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Data list can not be empty.</source>
        <translation>数据列表不能为空。</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>分隔符</translation>
    </message>
    <message>
        <source>Data List</source>
        <translation>数据列表</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Add Array</source>
        <translation>添加数组</translation>
    </message>
</context>
<context>
    <name>BtnWidget</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>CustomTableModel</name>
    <message>
        <source>Valid Input : %1</source>
        <translation>有效输入 : %1</translation>
    </message>
    <message>
        <source>Array:</source>
        <translation>数组:</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Length Regularity</source>
        <translation>长度规则</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>分隔符</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>NGSettingDlg</name>
    <message>
        <source>Nothing can be linked to the condition: no tool gives a module status.</source>
        <translation>条件无可链接的值：没有工具输出模块状态。</translation>
    </message>
    <message>
        <source>No tool to choose from</source>
        <translation>没有可选择的工具</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Failure Prompt</source>
        <translation>失败提示</translation>
    </message>
    <message>
        <source>Enter Failure Prompt</source>
        <translation>输入失败提示</translation>
    </message>
    <message>
        <source>Condition Judge Output</source>
        <translation>条件判断输出</translation>
    </message>
    <message>
        <source>If</source>
        <translation>如果</translation>
    </message>
    <message>
        <source>Result is</source>
        <translation>结果为</translation>
    </message>
    <message>
        <source>Output Value</source>
        <translation>输出值</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Setting Failed.</source>
        <translation>设置失败。</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>告警</translation>
    </message>
    <message>
        <source>The output condition cannot be empty.</source>
        <translation>输出条件不能为空。</translation>
    </message>
    <message>
        <source>Invalid data.</source>
        <translation>数据无效。</translation>
    </message>
    <message>
        <source>the failure prompt</source>
        <translation>失败提示</translation>
    </message>
    <message>
        <source>the condition judge output</source>
        <translation>条件判断输出</translation>
    </message>
    <message>
        <source>the condition&apos;s switch</source>
        <translation>条件判断输出开关</translation>
    </message>
    <message>
        <source>the condition&apos;s parameter</source>
        <translation>条件参数</translation>
    </message>
    <message>
        <source>the output value</source>
        <translation>输出值</translation>
    </message>
</context>
<context>
    <name>OutputBaseWidget</name>
    <message>
        <source>Test Run</source>
        <translation>试运行</translation>
    </message>
    <message>
        <source>Stop Run</source>
        <translation>停止运行</translation>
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
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
</context>
<context>
    <name>OutputEditTool</name>
    <message>
        <source>Reading the output data failed. Nothing will be written.</source>
        <translation>读取输出数据失败，将不写入任何内容。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>+ Add </source>
        <translation>+ 添加 </translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>分隔符</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>数组</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Tool Results</source>
        <translation>工具结果</translation>
    </message>
    <message>
        <source>Result prompt:</source>
        <translation>结果提示:</translation>
    </message>
    <message>
        <source>Data%1</source>
        <translation>数据%1</translation>
    </message>
    <message>
        <source>Array%1</source>
        <translation>数组%1</translation>
    </message>
    <message>
        <source>Clear all data?</source>
        <translation>清空所有数据？</translation>
    </message>
    <message>
        <source>Set output data failed!</source>
        <translation>设置输出数据失败！</translation>
    </message>
    <message>
        <source>the output data</source>
        <translation>输出数据</translation>
    </message>
</context>
<context>
    <name>OutputInfoWidget</name>
    <message>
        <source>Unfinished</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>NG</source>
        <translation>NG</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OutputMainWidget</name>
    <message>
        <source>Project Results</source>
        <translation>方案结果</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>Tool Results</source>
        <translation>工具结果</translation>
    </message>
    <message>
        <source>I/O</source>
        <translation>I/O</translation>
    </message>
    <message>
        <source>Enable Scheduled Output</source>
        <translation>启用定时输出</translation>
    </message>
    <message>
        <source>Output After (ms)</source>
        <translation>输出延时(ms)</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Set Logic Type failed</source>
        <translation>设置逻辑类型失败</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>告警</translation>
    </message>
</context>
<context>
    <name>OutputValueEditDlg</name>
    <message>
        <source>Output value is required.</source>
        <translation>输出值不能为空。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Output Value of OK</source>
        <translation>OK输出值</translation>
    </message>
    <message>
        <source>Output Value of NG</source>
        <translation>NG输出值</translation>
    </message>
</context>
<context>
    <name>PictureIntegrity</name>
    <message>
        <source>The picture is incomplete: the file ends before the picture does.</source>
        <translation>图片不完整：文件在图片结束之前就结束了。</translation>
    </message>
</context>
<context>
    <name>PictureSizeCheck</name>
    <message>
        <source>The picture is damaged or in an unknown format.</source>
        <translation>图片已损坏或格式无法识别。</translation>
    </message>
    <message>
        <source>The picture has %1 x %2 pixels, far more than the camera&apos;s %3 x %4. Pictures that large are not imported.</source>
        <translation>图片有 %1 x %2 像素，远大于相机的 %3 x %4。这么大的图片不予导入。</translation>
    </message>
    <message>
        <source>The picture has %1 x %2 pixels. Pictures of more than %3 million pixels are not imported.</source>
        <translation>图片有 %1 x %2 像素。超过 %3 百万像素的图片不予导入。</translation>
    </message>
</context>
<context>
    <name>ClientUserManual</name>
    <message>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <source>The user manual is missing. It belongs here:
%1</source>
        <translation>找不到用户手册，它应位于：
%1</translation>
    </message>
    <message>
        <source>No program could open the user manual. Open this file with a web browser:
%1</source>
        <translation>没有程序能打开用户手册。请用网页浏览器打开此文件：
%1</translation>
    </message>
</context>
<context>
    <name>LogPageBase</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>导出日志</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
</context>
<context>
    <name>CameraReason</name>
    <message>
        <source>The camera is not logged in.</source>
        <translation>相机未登录。</translation>
    </message>
    <message>
        <source>The control object has been closed.</source>
        <translation>控制对象已关闭。</translation>
    </message>
    <message>
        <source>The camera is offline.</source>
        <translation>相机已离线。</translation>
    </message>
    <message>
        <source>Invalid parameter: %1.</source>
        <translation>参数无效：%1。</translation>
    </message>
    <message>
        <source>The current role may not do this.</source>
        <translation>当前角色无权执行此操作。</translation>
    </message>
    <message>
        <source>Not supported by this camera.</source>
        <translation>此相机不支持该操作。</translation>
    </message>
    <message>
        <source>The camera is busy with another operation.</source>
        <translation>相机正忙于其他操作。</translation>
    </message>
    <message>
        <source>The name %1 already exists.</source>
        <translation>名称 %1 已存在。</translation>
    </message>
    <message>
        <source>%1 not found.</source>
        <translation>未找到 %1。</translation>
    </message>
    <message>
        <source>File error: %1.</source>
        <translation>文件错误：%1。</translation>
    </message>
    <message>
        <source>The camera is in use by another client.</source>
        <translation>相机正被其他客户端使用。</translation>
    </message>
    <message>
        <source>No image or result available.</source>
        <translation>没有可用的图像或结果。</translation>
    </message>
    <message>
        <source>The firmware package cannot be read.</source>
        <translation>无法读取固件包。</translation>
    </message>
    <message>
        <source>An upgrade is already running.</source>
        <translation>升级已在进行中。</translation>
    </message>
    <message>
        <source>The key file does not fit this camera.</source>
        <translation>密钥文件与此相机不匹配。</translation>
    </message>
    <message>
        <source>Incorrect user name or password.</source>
        <translation>用户名或密码错误。</translation>
    </message>
    <message>
        <source>This role is disabled on the camera.</source>
        <translation>此角色在相机上已被禁用。</translation>
    </message>
    <message>
        <source>not a project file</source>
        <translation>不是方案文件</translation>
    </message>
    <message>
        <source>not a settings package</source>
        <translation>不是设置包</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>无法读取 %1</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>Loading the project failed; the previous project was restored.</source>
        <translation>加载方案失败，已恢复之前的方案。</translation>
    </message>
    <message>
        <source>The project file is damaged.</source>
        <translation>方案文件已损坏。</translation>
    </message>
    <message>
        <source>Not enough storage on the camera.</source>
        <translation>相机存储空间不足。</translation>
    </message>
    <message>
        <source>The settings package is not valid.</source>
        <translation>设置包无效。</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Not a regular file but a link to %1</source>
        <translation>不是普通文件，而是指向 %1 的链接</translation>
    </message>
    <message>
        <source>Not a regular file but a named pipe</source>
        <translation>不是普通文件，而是命名管道</translation>
    </message>
    <message>
        <source>Not a regular file but a device</source>
        <translation>不是普通文件，而是设备</translation>
    </message>
    <message>
        <source>Not a regular file but a socket</source>
        <translation>不是普通文件，而是套接字</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>A link of another user in a folder others may write, which is not followed</source>
        <translation>是其他用户放在他人可写文件夹中的链接，不会跟随</translation>
    </message>
    <message>
        <source>The file is another user&apos;s</source>
        <translation>该文件属于其他用户</translation>
    </message>
    <message>
        <source>A read-only file, left as it is</source>
        <translation>是只读文件，保持原样</translation>
    </message>
    <message>
        <source>The folder %1 is another user&apos;s</source>
        <translation>文件夹 %1 属于其他用户</translation>
    </message>
    <message>
        <source>Others may write the folder %1</source>
        <translation>其他用户可写入文件夹 %1</translation>
    </message>
    <message>
        <source>The link %1 is another user&apos;s, which is not followed</source>
        <translation>链接 %1 属于其他用户，不会跟随</translation>
    </message>
    <message>
        <source>The folder %1 is read-only</source>
        <translation>文件夹 %1 为只读</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许的操作</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>没有该文件或目录</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>是一个文件夹</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>不是文件夹</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>符号链接层数过多</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>无效的文件描述符</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>设备或资源忙</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>没有该设备或地址</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>无法分配内存</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a sentence, then the reason</comment>
        <translation>%1%2</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 等另外 %n 个</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>YdControlManager</name>
    <message>
        <source>the file is missing</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>it is another kind of plug-in</source>
        <translation>它是另一种插件</translation>
    </message>
    <message>
        <source>The cameras&apos; plug-in could not be loaded: %1 (%2).
No camera can be found or logged in until the client is started with it.</source>
        <translation>无法加载相机插件：%1（%2）。
在带着该插件重新启动客户端之前，无法查找或登录任何相机。</translation>
    </message>
</context>
<context>
    <name>YdReadRecord</name>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Not read from the camera: %1. Nothing of it is written until it is read.</source>
        <translation>未能从相机读取：%1。读取成功前不会写入这些设置。</translation>
    </message>
</context>
<context>
    <name>YdReadNotice</name>
    <message>
        <source>Read Again</source>
        <translation>重新读取</translation>
    </message>
</context>
<context>
    <name>YdWriteSteps</name>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Written to the camera: %1.</source>
        <translation>已写入相机：%1。</translation>
    </message>
    <message>
        <source>Deleted on the camera: %1.</source>
        <translation>已在相机上删除：%1。</translation>
    </message>
    <message>
        <source>The camera did not answer the deletion of %1: whether it was deleted is not known.</source>
        <translation>相机未响应对%1的删除：无法确定是否已删除。</translation>
    </message>
    <message>
        <source>The camera did not answer the writing of %1: whether it was written is not known.</source>
        <translation>相机未响应对%1的写入：无法确定是否已写入。</translation>
    </message>
    <message>
        <source>The camera did not delete %1.</source>
        <translation>相机未删除%1。</translation>
    </message>
    <message>
        <source>The camera refused %1.</source>
        <translation>相机拒绝了%1。</translation>
    </message>
    <message>
        <source>Not deleted: %1.</source>
        <translation>未删除：%1。</translation>
    </message>
    <message>
        <source>Not written: %1.</source>
        <translation>未写入：%1。</translation>
    </message>
</context>
</TS>
