# Case files run against the staged programs, with TVN_DSP at the stage and
# an empty per-user configuration, so no install path is found.
import os

import lit.formats
import lit.util

site = lit_config.params.get('vsx_site_config')
if site is None:
    lit_config.fatal('run through ctest, or pass --param vsx_site_config=<build>/tests/lit/lit.site.cfg.py')
exec(open(site).read())

config.name = 'vsx56xx'
config.test_format = lit.formats.ShTest(execute_external=False)
config.suffixes = ['.test']
config.excludes = ['Inputs', 'tools']
config.test_source_root = os.path.dirname(__file__)
# ctest runs one lit per folder at the same time; each gets an execution
# root of its own, because lit keeps its record of test times there.
config.test_exec_root = config.vsx_exec_root
suite_folder = lit_config.params.get('vsx_suite')
if suite_folder:
    config.test_exec_root = os.path.join(config.vsx_exec_root, suite_folder)

empty_config = os.path.join(config.vsx_exec_root, 'empty-config')
os.makedirs(empty_config, exist_ok=True)

config.environment['PATH'] = os.pathsep.join(
    [config.vsx_tool_dir, config.llvm_tools_dir, config.environment.get('PATH', os.environ.get('PATH', ''))])
config.environment['TVN_DSP'] = config.vsx_stage
config.environment['XDG_CONFIG_HOME'] = empty_config
for name in ['ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS', 'TMPDIR', 'HOME']:
    if name in os.environ:
        config.environment[name] = os.environ[name]
for name in ['TVNI', 'TVNL', 'TVNRTH', 'SOURCE_DATE_EPOCH', 'VSX_DIAGNOSTICS']:
    config.environment.pop(name, None)

tools = os.path.join(config.vsx_source_root, 'tests', 'lit', 'tools')
# %exit runs a command and prints "exit N" with its status after its output,
# so a case checks output and status in one FileCheck.
config.substitutions.append(('%exit', 'bash ' + os.path.join(tools, 'exit_status.sh')))
config.substitutions.append(('%stage', config.vsx_stage))
